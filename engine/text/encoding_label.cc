#include "encoding_label.h"

#include "encoding_policy.h"

namespace htmlbatch {
namespace {

struct Label {
  std::string_view label;
  std::string_view encoding;  // empty: a stateful encoding the codecs cannot read
};

// The labels browsers map to another encoding than the system's converter would take the name
// for, or that the converter does not know.
constexpr Label kLabels[] = {
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"unicodefffe", "UTF-16BE"},
    {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicodefeff", "UTF-16LE"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"big5", "CP950"},
    {"big5-hkscs", "CP950"},
    {"cn-big5", "CP950"},
    {"csbig5", "CP950"},
    {"x-x-big5", "CP950"},
    {"chinese", "GBK"},
    {"csgb2312", "GBK"},
    {"csiso58gb231280", "GBK"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
    {"csshiftjis", "CP932"},
    {"ms932", "CP932"},
    {"ms_kanji", "CP932"},
    {"shift-jis", "CP932"},
    {"shift_jis", "CP932"},
    {"sjis", "CP932"},
    {"windows-31j", "CP932"},
    {"x-sjis", "CP932"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"cseuckr", "CP949"},
    {"csksc56011987", "CP949"},
    {"euc-kr", "CP949"},
    {"iso-ir-149", "CP949"},
    {"korean", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"ks_c_5601-1989", "CP949"},
    {"ksc5601", "CP949"},
    {"ksc_5601", "CP949"},
    {"windows-949", "CP949"},
    {"ansi_x3.4-1968", "CP1252"},
    {"ascii", "CP1252"},
    {"cp1252", "CP1252"},
    {"cp819", "CP1252"},
    {"csisolatin1", "CP1252"},
    {"ibm819", "CP1252"},
    {"iso-8859-1", "CP1252"},
    {"iso-ir-100", "CP1252"},
    {"iso8859-1", "CP1252"},
    {"iso88591", "CP1252"},
    {"iso_8859-1", "CP1252"},
    {"iso_8859-1:1987", "CP1252"},
    {"l1", "CP1252"},
    {"latin1", "CP1252"},
    {"us-ascii", "CP1252"},
    {"windows-1252", "CP1252"},
    {"x-cp1252", "CP1252"},
    {"x-user-defined", "CP1252"},
    {"cp1254", "CP1254"},
    {"csisolatin5", "CP1254"},
    {"iso-8859-9", "CP1254"},
    {"iso-ir-148", "CP1254"},
    {"iso8859-9", "CP1254"},
    {"iso88599", "CP1254"},
    {"iso_8859-9", "CP1254"},
    {"iso_8859-9:1989", "CP1254"},
    {"l5", "CP1254"},
    {"latin5", "CP1254"},
    {"windows-1254", "CP1254"},
    {"x-cp1254", "CP1254"},
    {"dos-874", "CP874"},
    {"iso-8859-11", "CP874"},
    {"iso8859-11", "CP874"},
    {"iso885911", "CP874"},
    {"tis-620", "CP874"},
    {"windows-874", "CP874"},
    // Stateful: ASCII bytes may stand inside other characters, which a line edit could split.
    {"csiso2022jp", ""},
    {"iso-2022-jp", ""},
    {"csiso2022kr", ""},
    {"iso-2022-kr", ""},
    {"iso-2022-cn", ""},
    {"iso-2022-cn-ext", ""},
    {"hz-gb-2312", ""},
    {"replacement", ""},
};

bool isAsciiBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The label without surrounding blanks, in lower case.
std::string normalized(std::string_view label) {
  while (!label.empty() && isAsciiBlank(label.front())) label.remove_prefix(1);
  while (!label.empty() && isAsciiBlank(label.back())) label.remove_suffix(1);
  std::string out(label);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A name to hand to the converter: letters, digits and "-_.:" only, so no "//" suffix can ask
// it for transliteration.
bool isConverterSafeName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                    c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// True when the converter knows the set and writes every printable ASCII character, tab, LF and
// CR as the one byte of its value, so lines split and declarations read as in ASCII.
bool writesAsciiAsAscii(const std::string& charset) {
  std::string ascii = "\t\n\r";
  for (char c = ' '; c < 0x7F; ++c) ascii += c;
  std::string decoded;
  return convertCharset(ascii, charset.c_str(), "UTF-8", &decoded) && decoded == ascii;
}

std::string resolve(std::string_view name, bool declared) {
  const std::string label = normalized(name);
  for (const Label& entry : kLabels) {
    if (entry.label != label) continue;
    if (declared && entry.encoding.starts_with("UTF-16")) return "UTF-8";
    return std::string(entry.encoding);
  }
  if (!isConverterSafeName(label)) return {};
  std::string charset = label;
  for (char& c : charset) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return writesAsciiAsAscii(charset) ? charset : std::string();
}

}  // namespace

std::string encodingForDeclaredLabel(std::string_view label) { return resolve(label, true); }

std::string encodingForGivenName(std::string_view name) { return resolve(name, false); }

}  // namespace htmlbatch
