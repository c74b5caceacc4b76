// The part of a source that the encoding detector reads (see encoding_detection.h):
// kDetectionSampleLength bytes from where its text starts, that is from a little before its first
// byte that is not ASCII. A page's head of markup, styles and scripts tells the detector little and
// would only cost time; a page of any size costs no more than a sample.
#pragma once

#include <string>

#include "file_system.h"

namespace htmlbatch {

// Fills sample; *cut tells whether the page goes on after it. False when the source cannot be
// read (the conversion that follows meets the same error and reports it).
bool readDetectionSample(FileSystem& fileSystem, const FileHandle& source, std::string* sample,
                         bool* cut);

}  // namespace htmlbatch
