// Maps the name of an encoding, as a page declares it or as the user gives it, to a name the
// codecs know (see makeCodec). Names are matched as browsers match them: surrounding blanks and
// letter case do not count, and the labels browsers read differently from the system's converter
// map to what browsers read (big5 -> CP950, gb2312 and gbk -> GBK, shift_jis -> CP932, euc-kr ->
// CP949, iso-8859-1, latin1 and us-ascii -> windows-1252 as CP1252, ...). Any other name goes to
// the system's converter (glibc iconv), which must know it.
#pragma once

#include <string>
#include <string_view>

namespace htmlbatch {

// The encoding a page declares with label; empty when the label is ignored: unknown to the
// converter, a stateful encoding (ISO-2022), or one in which ASCII text is not written as ASCII
// bytes (a declaration found by reading bytes as ASCII cannot be in it). A UTF-16 label gives
// UTF-8, as in browsers: a file without a byte-order mark whose declaration reads as ASCII is not
// UTF-16.
std::string encodingForDeclaredLabel(std::string_view label);

// The encoding the user names; empty when it is unknown or cannot be read. As a declared label,
// except that a UTF-16 name means UTF-16 (little-endian unless it says big-endian).
std::string encodingForGivenName(std::string_view name);

}  // namespace htmlbatch
