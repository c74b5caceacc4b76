#include "html_prescan.h"

#include <optional>
#include <set>

#include "encoding_label.h"

namespace htmlbatch {
namespace {

bool isSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view bytes, std::size_t at, std::string_view lowerText) {
  if (bytes.size() - at < lowerText.size()) return false;
  for (std::size_t i = 0; i < lowerText.size(); ++i) {
    if (lower(bytes[at + i]) != lowerText[i]) return false;
  }
  return true;
}

std::size_t findNoCase(std::string_view bytes, std::string_view lowerText, std::size_t from) {
  for (std::size_t at = from; at < bytes.size(); ++at) {
    if (startsWithNoCase(bytes, at, lowerText)) return at;
  }
  return std::string_view::npos;
}

// The encoding named by "charset=" in the value of a Content-Type meta (already in lower case),
// e.g. "text/html; charset=big5"; empty when there is none or it names no usable encoding.
std::string encodingInContentValue(std::string_view value) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t found = value.find("charset", pos);
    if (found == std::string_view::npos) return {};
    pos = found + 7;
    while (pos < value.size() && isSpace(value[pos])) ++pos;
    if (pos < value.size() && value[pos] == '=') break;
    // "charset" not followed by "=": look for the next one from here.
  }
  ++pos;
  while (pos < value.size() && isSpace(value[pos])) ++pos;
  if (pos == value.size()) return {};
  const char first = value[pos];
  if (first == '"' || first == '\'') {
    const std::size_t close = value.find(first, pos + 1);
    if (close == std::string_view::npos) return {};
    return encodingForDeclaredLabel(value.substr(pos + 1, close - pos - 1));
  }
  std::size_t end = pos;
  while (end < value.size() && !isSpace(value[end]) && value[end] != ';') ++end;
  return encodingForDeclaredLabel(value.substr(pos, end - pos));
}

// An XML declaration at the very start: <?xml ... encoding="label" ...>.
std::string xmlDeclarationEncoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return {};
  const std::size_t end = bytes.find('>');
  if (end == std::string_view::npos) return {};
  std::size_t pos = findNoCase(bytes.substr(0, end), "encoding", 0);
  if (pos == std::string_view::npos) return {};
  auto skipControlsAndSpaces = [&] {
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) <= 0x20) ++pos;
  };
  pos += 8;
  skipControlsAndSpaces();
  if (pos == bytes.size() || bytes[pos] != '=') return {};
  ++pos;
  skipControlsAndSpaces();
  if (pos == bytes.size() || (bytes[pos] != '"' && bytes[pos] != '\'')) return {};
  const std::size_t close = bytes.find(bytes[pos], pos + 1);
  if (close == std::string_view::npos) return {};
  const std::string_view label = bytes.substr(pos + 1, close - pos - 1);
  for (char c : label) {
    if (static_cast<unsigned char>(c) <= 0x20) return {};
  }
  return encodingForDeclaredLabel(label);
}

// The scan over tags and comments, one byte position at a time. Running out of bytes anywhere
// ends it without a result.
class MetaScan {
 public:
  explicit MetaScan(std::string_view bytes) : b_(bytes) {}

  // The encoding of the first <meta> that declares a usable one; empty when the bytes run out.
  std::string run();

 private:
  struct Attribute {
    std::string name;
    std::string value;
  };

  // Reads the next attribute of a tag, names and values in lower case. False when the tag ends
  // (pos_ stays at its ">") or the bytes run out (outOfBytes_).
  bool nextAttribute(Attribute& attribute);
  bool readValue(Attribute& attribute);
  // The encoding a <meta> declares, its attributes read up to its ">"; empty when none.
  std::string metaEncoding();

  bool more() {
    if (pos_ < b_.size()) return true;
    outOfBytes_ = true;
    return false;
  }

  std::string_view b_;
  std::size_t pos_ = 0;
  bool outOfBytes_ = false;
};

bool MetaScan::nextAttribute(Attribute& attribute) {
  attribute.name.clear();
  attribute.value.clear();
  while (more() && (isSpace(b_[pos_]) || b_[pos_] == '/')) ++pos_;
  if (outOfBytes_ || b_[pos_] == '>') return false;
  for (;;) {
    if (!more()) return false;
    const char c = b_[pos_];
    if (c == '=' && !attribute.name.empty()) {
      ++pos_;
      return readValue(attribute);
    }
    if (isSpace(c)) break;
    if (c == '/' || c == '>') return true;
    attribute.name += lower(c);
    ++pos_;
  }
  while (more() && isSpace(b_[pos_])) ++pos_;
  if (outOfBytes_) return false;
  if (b_[pos_] != '=') return true;
  ++pos_;
  return readValue(attribute);
}

bool MetaScan::readValue(Attribute& attribute) {
  while (more() && isSpace(b_[pos_])) ++pos_;
  if (outOfBytes_) return false;
  const char first = b_[pos_];
  if (first == '"' || first == '\'') {
    for (++pos_; more(); ++pos_) {
      if (b_[pos_] == first) {
        ++pos_;
        return true;
      }
      attribute.value += lower(b_[pos_]);
    }
    return false;
  }
  for (; more(); ++pos_) {
    if (isSpace(b_[pos_]) || b_[pos_] == '>') return true;
    attribute.value += lower(b_[pos_]);
  }
  return false;
}

std::string MetaScan::metaEncoding() {
  std::set<std::string> seen;
  bool gotPragma = false;
  std::optional<bool> needPragma;
  std::optional<std::string> charset;  // empty text: a label that names no usable encoding
  Attribute attribute;
  while (nextAttribute(attribute)) {
    if (!seen.insert(attribute.name).second) continue;  // only the first of a name counts
    if (attribute.name == "http-equiv") {
      if (attribute.value == "content-type") gotPragma = true;
    } else if (attribute.name == "content") {
      std::string encoding = encodingInContentValue(attribute.value);
      if (!encoding.empty() && !charset) {
        charset = std::move(encoding);
        needPragma = true;
      }
    } else if (attribute.name == "charset") {
      charset = encodingForDeclaredLabel(attribute.value);
      needPragma = false;
    }
  }
  if (outOfBytes_ || !needPragma || (*needPragma && !gotPragma) || !charset) return {};
  return *charset;
}

std::string MetaScan::run() {
  for (; pos_ < b_.size(); ++pos_) {
    const std::string_view rest = b_.substr(pos_);
    if (rest.starts_with("<!--")) {
      // The comment ends at the first "-->", whose dashes may be those of its "<!--".
      const std::size_t close = b_.find("-->", pos_ + 2);
      if (close == std::string_view::npos) return {};
      pos_ = close + 2;
    } else if (startsWithNoCase(b_, pos_, "<meta") && rest.size() > 5 &&
               (isSpace(rest[5]) || rest[5] == '/')) {
      pos_ += 6;
      std::string encoding = metaEncoding();
      if (outOfBytes_) return {};
      if (!encoding.empty()) return encoding;
    } else if (rest.size() > 1 && rest[0] == '<' &&
               (isLetter(rest[1]) || (rest[1] == '/' && rest.size() > 2 && isLetter(rest[2])))) {
      // Another tag: its attributes are read, so that a quoted ">" or "<meta" in them is passed
      // over.
      while (more() && !isSpace(b_[pos_]) && b_[pos_] != '>') ++pos_;
      Attribute attribute;
      while (nextAttribute(attribute)) {
      }
      if (outOfBytes_) return {};
    } else if (rest.size() > 1 && rest[0] == '<' &&
               (rest[1] == '!' || rest[1] == '/' || rest[1] == '?')) {
      const std::size_t close = b_.find('>', pos_ + 1);
      if (close == std::string_view::npos) return {};
      pos_ = close;
    }
  }
  return {};
}

}  // namespace

std::string prescanDeclaredEncoding(std::string_view bytes) {
  // An XML declaration written in UTF-16 without a byte-order mark.
  if (bytes.starts_with(std::string_view("<\0?\0x\0", 6))) return "UTF-16LE";
  if (bytes.starts_with(std::string_view("\0<\0?\0x", 6))) return "UTF-16BE";
  std::string encoding = MetaScan(bytes).run();
  if (!encoding.empty()) return encoding;
  return xmlDeclarationEncoding(bytes);
}

}  // namespace htmlbatch
