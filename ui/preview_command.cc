#include "preview_command.h"

#include <exception>
#include <utility>

#include "folder_tree.h"

namespace htmlbatch {

namespace fs = std::filesystem;

// The preview's observer, on the preview's thread: hands every verdict over to the command's
// thread. The texts of a changed file are not kept: its diff is made again when it is shown.
class PreviewCommand::Relay : public PreviewObserver {
 public:
  explicit Relay(PreviewCommand& command) : command_(command) {}

  void filePreviewed(const FilePreview& preview, const PreviewTexts* /*texts*/) override {
    command_.post([&command = command_, preview] {
      command.previews_.push_back(preview);
      emit command.filePreviewed();
    });
  }
  void outputFolderFailed(const std::string& /*outputFolder*/, const std::string& reason) override {
    command_.post([&command = command_, reason] {
      command.outputFolderProblem_ = QString::fromLocal8Bit(reason);
    });
  }
  bool stopRequested() override { return command_.stopRequested(); }

 private:
  PreviewCommand& command_;
};

PreviewCommand::PreviewCommand(ConversionOptions options, fs::path folder,
                               std::vector<fs::path> names, FileSystem& fileSystem,
                               QObject* parent)
    : BackgroundCommand(parent),
      options_(std::move(options)),
      folder_(std::move(folder)),
      names_(std::move(names)),
      fileSystem_(fileSystem) {}

PreviewCommand::~PreviewCommand() { endWork(); }

void PreviewCommand::work() {
  // The folder as the window listed it: one folder, its names as shown.
  TreeFolder top;
  top.names = names_;
  Relay relay(*this);
  bool stopped = false;
  QString error;
  try {
    const TreeRunResult result =
        Preview(EncodingPolicy::fromLocale(), fileSystem_).run(options_, folder_, {top}, relay);
    stopped = result.stopped;
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  post([this, stopped, error] {
    stopped_ = stopped || stopRequested();
    finish(error);
  });
}

}  // namespace htmlbatch
