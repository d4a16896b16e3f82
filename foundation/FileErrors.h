#pragma once
// Errors of opening and creating files; the message names the file and the
// system's reason.

#include <string>

#include "foundation/Exceptions.h"

namespace orl {

class EFileError : public Exception {
public:
    using Exception::Exception;
};

class EFOpenError : public EFileError {
public:
    EFOpenError(const std::string& FileName, const std::string& Reason)
        : EFileError("Cannot open file \"" + FileName + "\". " + Reason) {}
};

class EFCreateError : public EFileError {
public:
    EFCreateError(const std::string& FileName, const std::string& Reason)
        : EFileError("Cannot create file \"" + FileName + "\". " + Reason) {}
};

}  // namespace orl
