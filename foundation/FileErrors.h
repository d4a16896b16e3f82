#pragma once
// Errors of opening and creating files; the message names the file (a
// control character in its name escaped, so that the message stays one
// line) and the system's reason.

#include <cstring>
#include <string>

#include "foundation/Exceptions.h"
#include "foundation/GString.h"

namespace orl {

// The file and the system's error (an errno value, 0 when the failure was no
// error of the system) are kept beside the message: a run that the system
// refuses a descriptor says so as every such failure is said, whatever file
// it was opening.
class EFileError : public Exception {
public:
    explicit EFileError(const std::string& Message, std::string FileName = {}, int Error = 0)
        : Exception(Message), FFileName(std::move(FileName)), FError(Error) {}
    const std::string& FileName() const { return FFileName; }
    int Error() const { return FError; }

private:
    std::string FFileName;
    int FError = 0;
};

class EFOpenError : public EFileError {
public:
    EFOpenError(const std::string& FileName, const std::string& Reason)
        : EFileError("Cannot open file \"" + ControlCharsAsHex(FileName) + "\". " + Reason, FileName) {}
    EFOpenError(const std::string& FileName, int Error)
        : EFileError("Cannot open file \"" + ControlCharsAsHex(FileName) + "\". " + std::strerror(Error), FileName,
                    Error) {}
};

class EFCreateError : public EFileError {
public:
    EFCreateError(const std::string& FileName, const std::string& Reason)
        : EFileError("Cannot create file \"" + ControlCharsAsHex(FileName) + "\". " + Reason, FileName) {}
    EFCreateError(const std::string& FileName, int Error)
        : EFileError("Cannot create file \"" + ControlCharsAsHex(FileName) + "\". " + std::strerror(Error), FileName,
                      Error) {}
};

}  // namespace orl
