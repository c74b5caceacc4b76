// Finds the encoding a page declares in its first bytes, the way browsers look for it before they
// read a page: a <meta charset=...>, a <meta http-equiv="Content-Type" content="...; charset=...">
// (attributes in any order and quoting, letter case ignored), skipping comments and the
// attributes of other tags; failing those, an XML declaration <?xml ... encoding="..."?> at the
// very start. The bytes are read as ASCII, nothing past the end of the given bytes counts, and a
// label that names no encoding that can be read (see encodingForDeclaredLabel) is passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace htmlbatch {

// How many bytes at the start of a page are looked at for a declaration.
inline constexpr std::size_t kDeclarationScanLength = 1024;

// The declared encoding as a name for makeCodec(), or empty when bytes declare none.
std::string prescanDeclaredEncoding(std::string_view bytes);

}  // namespace htmlbatch
