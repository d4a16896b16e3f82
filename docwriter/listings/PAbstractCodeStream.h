#pragma once
// A code stream collects one piece of highlighted source text, token by
// token, while it counts output lines. This base holds what every code
// stream shares: the line counter and the writing of whitespace and of texts
// that span several lines. Whitespace here is any character with a code of 0
// to 32.
//
// The text is UTF-8. Everything that comes from a source file goes through
// WriteSourceText, which turns bytes that are not valid UTF-8, and control
// characters an XML document may not hold (NUL among them), into U+FFFD, so
// no source text can break the page it lands in.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/PSrcLoc.h"

namespace orl {

// The text of a code stream: a growable byte buffer that the writers fill
// through raw room (one bounds check per token instead of one per piece).
// It is a string, handed over as it is when taken: the listing of a large
// unit, most of its page, is never copied out of it.
class TCodeText {
public:
    // Where the text goes while it is made (see SetDrain): handed the text
    // written so far, it may take it (leave it empty) or leave it to grow.
    using TDrain = std::function<void(std::string& Text)>;
    // At least N bytes of room after the text; returns where they begin.
    // The room is the string's own, filled for nothing; a large one (for a
    // token of many kilobytes, which takes a few bytes of room a byte) is a
    // buffer beside it, never written but for what the token needs.
    char* Room(std::size_t N) {
        if (N > kRoomInText) {
            FSide = std::make_unique_for_overwrite<char[]>(N);
            return FSide.get();
        }
        FSide.reset();
        GrowFor(N);
        FData.resize(FSize + N);
        return FData.data() + FSize;
    }
    // The text now ends at End (inside the room given last).
    void Commit(const char* End) {
        if (FSide) {
            GrowFor(static_cast<std::size_t>(End - FSide.get()));
            FData.append(FSide.get(), static_cast<std::size_t>(End - FSide.get()));
            FSide.reset();
        } else {
            FData.resize(static_cast<std::size_t>(End - FData.data()));
        }
        FSize = FData.size();
    }
    void Append(std::string_view S) {
        GrowFor(S.size());
        FData.append(S);
        FSize = FData.size();
    }
    void Append(char C) {
        GrowFor(1);
        FData.push_back(C);
        ++FSize;
    }
    std::string_view View() const { return std::string_view(FData.data(), FSize); }
    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FData.capacity(); }
    // With a drain no more than the drain's bytes and room for a token are
    // ever held: room beyond them is not taken.
    void Reserve(std::size_t Bytes) {
        FWanted = Bytes;
        FData.reserve(FDrain ? std::min(Bytes, FDrainBytes + kRoomInText) : Bytes);
    }
    // The text, taken out of the buffer, which is left empty.
    std::string Take();

    // From now on the text written so far goes to Drain once it holds Bytes
    // or more, at the next point the writer offers (DrainIfDue); nil: kept.
    void SetDrain(TDrain Drain, std::size_t Bytes) {
        FDrain = std::move(Drain);
        FDrainBytes = Bytes;
    }
    bool Draining() const { return static_cast<bool>(FDrain); }
    // Only where no room is held (between tokens).
    void DrainIfDue() {
        if (!FDrain || FSize < FDrainBytes) return;
        FData.resize(FSize);
        FDrain(FData);
        FSize = FData.size();
        // A text taken whole leaves the room for the next piece to be had.
        if (FData.capacity() == 0) FData.reserve(std::min(FWanted, FDrainBytes + kRoomInText));
    }

private:
    static constexpr std::size_t kRoomInText = 64 * 1024;

    // With a drain, a line longer than the room kept (one line of a
    // hundred thousand statements) cannot be handed on before it ends: it
    // gets the room the whole text was to take at once, as without a drain,
    // rather than growing by doubling.
    void GrowFor(std::size_t N) {
        if (FDrain && FSize + N > FData.capacity() && FSize + N > FDrainBytes + kRoomInText &&
            FWanted > FData.capacity())
            FData.reserve(std::max(FWanted, FSize + N));
    }
    std::size_t FWanted = 0;  // what Reserve was asked for

    TDrain FDrain;
    std::size_t FDrainBytes = 0;

    std::string FData;
    std::size_t FSize = 0;
    std::unique_ptr<char[]> FSide;  // the room given last, when large
};

class TAbstractCodeStream {
public:
    virtual ~TAbstractCodeStream() = default;

    // Line counter := StartLineNr, nothing written yet: the first line then
    // gets the number StartLineNr + 1.
    void Initialize(TRealLine StartLineNr);

    // Opens a token span of a CSS class; SpanAttr (may be empty) goes after
    // the class attribute.
    virtual void SpanOn(std::string_view CssClass, std::string_view SpanAttr) = 0;
    // Closes the span SpanOn opened.
    virtual void SpanOff() = 0;
    // Writes S, the text of an open span of CssClass; every CR LF closes the
    // span, ends the output line (WriteNewLine(true)) and reopens CssClass on
    // the next one, so spans nest within each line. A CR before anything but LF is
    // dropped, a CR at the very end of S is kept.
    virtual void WriteMultiLines(std::string_view S, std::string_view CssClass);
    // Starts the next output line (with CR LF before it when AddCRLF).
    virtual void WriteNewLine(bool AddCRLF) = 0;

    // The leading whitespace of S (starting line one first when nothing was
    // written yet and S is not empty).
    void WritePreWhiteSpace(std::string_view S);
    // The whitespace after the last character of S above 32 (all of S when
    // it has none).
    void WritePostWhiteSpace(std::string_view S);

    std::string_view Text() const { return FText.View(); }
    std::string TakeText() { return FText.Take(); }
    // Appends finished markup unchanged (a caller's frame around a listing).
    void WriteMarkup(std::string_view Html) { FText.Append(Html); }
    void Reserve(std::size_t Bytes) { FText.Reserve(Bytes); }
    std::size_t Capacity() const { return FText.Capacity(); }
    // The text goes to Drain in pieces of Bytes or more as it is written,
    // each cut where an output line starts, before the markup that starts
    // it: no character, tag or markup is cut in two, and no "{" at a piece's
    // end has a "#" after it in the next. Text() and TakeText() then give
    // what was written since the last piece.
    void SetDrain(TCodeText::TDrain Drain, std::size_t Bytes) { FText.SetDrain(std::move(Drain), Bytes); }
    bool Draining() const { return FText.Draining(); }
    TRealLine LineNr() const { return FLineNr; }
    bool AnyWritten() const { return FAnyWritten; }

protected:
    // Appends markup of this writer unchanged.
    void Write(std::string_view Raw) { FText.Append(Raw); }
    void Write(char C) { FText.Append(C); }
    // Appends source text made safe (see above), not escaped.
    void WriteSourceText(std::string_view S);
    // Appends source text escaped for HTML: & < > " and the rules of
    // WriteSourceText.
    void WriteEscaped(std::string_view S);
    // WriteMultiLines for text already made safe (escaped): copied as is.
    void WriteSafeMultiLines(std::string_view S, std::string_view CssClass);
    // The same, reopening with the markup Reopen as it is (a span no line
    // status may change).
    void WriteSafeMultiLinesReopening(std::string_view S, std::string_view Reopen);

    TCodeText FText;
    bool FAnyWritten = false;
    TRealLine FLineNr = 0;

private:
    // Whitespace with the line-break rules; From..To of S.
    void WriteWhiteRun(std::string_view S, std::size_t From, std::size_t To);
};


}  // namespace orl
