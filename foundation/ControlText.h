#pragma once
// Text of sources, form files, project files and file names shown where a
// terminal may read it (what the console program prints, the status report
// that `cat` shows): a control character in it would reach the terminal as a
// command (an escape sequence that retitles the window or clears the
// screen). Such characters are shown escaped.

#include <streambuf>
#include <string>
#include <string_view>

namespace orl {

// Text with every control character shown as "\xNN" (C0 controls but the
// line break and the tab, DEL, and the C1 controls U+0080 to U+009F as
// "\u00NN"); a CR before a line break is dropped with it, so a message of
// two lines stays two lines. A byte that starts no valid UTF-8 character is
// shown as "\xNN" too. Other text passes unchanged.
std::string EscapeControlCharacters(std::string_view Text);

// A stream buffer that escapes as EscapeControlCharacters does and hands the
// result to Target. Bytes of a character split between writes are kept until
// the character is complete; a flush writes what is held, escaped.
class TControlEscapingBuf : public std::streambuf {
public:
    explicit TControlEscapingBuf(std::streambuf* Target) : FTarget(Target) {}
    ~TControlEscapingBuf() override { sync(); }

protected:
    int_type overflow(int_type C) override;
    std::streamsize xsputn(const char* S, std::streamsize N) override;
    int sync() override;

private:
    void Put(unsigned char C);
    void Emit(std::string_view S) { FTarget->sputn(S.data(), static_cast<std::streamsize>(S.size())); }
    void FlushHeld();

    std::streambuf* FTarget;
    std::string FHeld;    // a UTF-8 lead byte and the continuation bytes seen so far
    int FMissing = 0;     // continuation bytes still wanted
    bool FHeldCr = false;  // a CR waits for the byte after it
};

}  // namespace orl
