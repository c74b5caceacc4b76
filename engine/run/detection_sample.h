// The part of a source that the encoding detector reads (see encoding_detection.h): its first
// kDetectionSampleLength bytes; or, when those are all ASCII (a long head of markup or script),
// as many bytes from the first stretch that holds a byte which is not, where the page's text is.
#pragma once

#include <string>

#include "file_system.h"

namespace htmlbatch {

// Fills sample; *cut tells whether the page goes on after it. False when the source cannot be
// read (the conversion that follows meets the same error and reports it).
bool readDetectionSample(FileSystem& fileSystem, const FileHandle& source, std::string* sample,
                         bool* cut);

}  // namespace htmlbatch
