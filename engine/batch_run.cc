#include "batch_run.h"

namespace htmlbatch {

BatchRun::BatchRun(EncodingPolicy policy) : policy_(std::move(policy)) {}

void BatchRun::run(const ConversionOptions&, const std::filesystem::path&,
                   const std::vector<std::filesystem::path>&, RunObserver*) {}

}  // namespace htmlbatch
