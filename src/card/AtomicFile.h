// Writing a file so that a crash or an interrupt leaves either the old file or the whole
// new one: the text goes to a temporary file in the same folder, reaches the disk, and is
// then renamed over the name (or, when nothing may be overwritten, linked to it, which
// fails if the name exists meanwhile).
#pragma once

#include <stdexcept>
#include <string>

namespace card {

class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises EFileError naming the file and the reason; leaves no temporary file behind.
void WriteFileAtomically(const std::string& Path, const std::string& Text, bool Overwrite);

bool FileExists(const std::string& Path);

// Why a file could not be created at Path, judged before any work: its folder is missing,
// not a folder, or not writable by this user. "" when it looks writable.
std::string CannotWriteBeside(const std::string& Path);

}  // namespace card
