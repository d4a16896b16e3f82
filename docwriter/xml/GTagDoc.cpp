#include "docwriter/xml/GTagDoc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Virelan.FileUtils.h"

namespace orl {

// ---------------------------------------------------------------------------
// Tag scanning

namespace {

// Blanks that may stand between a tag's "{" and its "#": 1 to 32. Unlike
// foundation's IsBlank a NUL is none, so "{", NUL, "#" is text and no tag;
// this decides which texts are tags.
bool IsTagBlank(unsigned char C) { return C >= 1 && C <= 32; }
bool IsNameStart(unsigned char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsNameChar(unsigned char C) { return IsNameStart(C) || (C >= '0' && C <= '9'); }

// The closing brace of a tag whose name ends before From: the first "}" that
// stands outside a quoted stretch; npos when there is none.
std::size_t FindTagEnd(std::string_view Text, std::size_t From) {
    bool InSingle = false;
    bool InDouble = false;
    for (std::size_t I = From; I < Text.size(); ++I) {
        char C = Text[I];
        if (C == '\'' && !InDouble) InSingle = !InSingle;
        else if (C == '"' && !InSingle) InDouble = !InDouble;
        else if (C == '}' && !InSingle && !InDouble) return I;
    }
    return std::string_view::npos;
}

}  // namespace

void AppendToDocument(std::string& Out, std::string_view Text) {
    const std::size_t Needed = Out.size() + Text.size();
    if (Needed > Out.capacity()) {
        // A quarter more than it needs, in a string made for it: growing in
        // place doubles at least, and the listing of a large unit, most of
        // its page, left the page's text held with as much again unused,
        // besides the listing itself.
        std::string Grown;
        Grown.reserve(Needed + Needed / 4);
        Grown.append(Out);
        Out.swap(Grown);
    }
    Out.append(Text);
}

void TTaggedDocProducer::SetDoc(const std::string* Text) {
    FTemplateDoc = Text;
    FTemplatePath.clear();
}

void TTaggedDocProducer::SetPath(const std::string& Path) {
    FTemplatePath = Path;
    FTemplateDoc = nullptr;
}

namespace {

// The tags the comment markup of source comments becomes: the only tags that
// text from the export may carry into a document pass.
constexpr std::string_view CommentMarkupTags[] = {"IMGON",  "IMGOFF",  "CODEON", "CODEOFF",
                                                  "URLAON", "URLAOFF", "URLBON", "URLBOFF"};

// The length of the comment markup tag "{#NAME}" at Pos, or 0.
std::size_t CommentMarkupTagAt(std::string_view Text, std::size_t Pos) {
    for (std::string_view Name : CommentMarkupTags) {
        const std::size_t Length = 2 + Name.size() + 1;
        if (Text.size() - Pos >= Length && Text.substr(Pos + 2, Name.size()) == Name && Text[Pos + 2 + Name.size()] == '}')
            return Length;
    }
    return 0;
}

}  // namespace

// The length of the mark of an export text's "{" at Pos (as written raw or
// as a character reference), a "#" after it; or 0.
std::size_t TextBraceMarkAt(std::string_view Text, std::size_t Pos) {
    for (const std::string_view Form : {TextBraceMark, std::string_view("&#57344;"), std::string_view("&#xE000;")})
        if (Text.substr(Pos, Form.size()) == Form && Text.substr(Pos + Form.size(), 1) == "#") return Form.size();
    return 0;
}

std::string CutOutsideTagPairs(std::string_view Text, std::size_t MaxChars) {
    // The byte where character MaxChars + 1 begins.
    std::size_t Cut = 0;
    for (std::size_t Chars = 0; Cut < Text.size(); ++Cut) {
        if ((static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80) continue;
        if (Chars++ == MaxChars) break;
    }
    if (Cut >= Text.size()) return std::string(Text);
    static constexpr std::pair<std::string_view, std::string_view> Pairs[] = {
        {"CODEON", "CODEOFF"}, {"IMGON", "IMGOFF"}, {"URLAON", "URLBOFF"}};
    std::size_t PairStart = std::string_view::npos;
    std::string_view Closer;
    for (std::size_t P = Text.find("{#"); P != std::string_view::npos && P < Cut; P = Text.find("{#", P + 2)) {
        const std::size_t Length = CommentMarkupTagAt(Text, P);
        if (Length == 0) continue;
        if (P + Length > Cut) {
            Cut = PairStart != std::string_view::npos ? PairStart : P;
            return std::string(Text.substr(0, Cut));
        }
        const std::string_view Name = Text.substr(P + 2, Length - 3);
        if (PairStart == std::string_view::npos) {
            for (const auto& [Open, Close] : Pairs)
                if (Name == Open) {
                    PairStart = P;
                    Closer = Close;
                }
        } else if (Name == Closer) {
            PairStart = std::string_view::npos;
        }
    }
    if (PairStart != std::string_view::npos) Cut = PairStart;
    return std::string(Text.substr(0, Cut));
}

bool MarkTextBraces(std::string_view Text, std::string& Out) {
    std::size_t From = 0;
    Out.clear();
    for (std::size_t I = Text.find("{#"); I != std::string_view::npos; I = Text.find("{#", I + 1)) {
        if (CommentMarkupTagAt(Text, I) != 0) continue;
        Out.append(Text.substr(From, I + 1 - From));
        Out.append(TextBraceMark);
        From = I + 1;
    }
    if (From == 0) return false;
    Out.append(Text.substr(From));
    return true;
}

namespace {

// Whether the "{" at Text[I] starts a tag: a "#" follows, blanks between
// allowed.
bool TagBraceAt(std::string_view Text, std::size_t I) {
    std::size_t K = I + 1;
    while (K < Text.size() && IsTagBlank(static_cast<unsigned char>(Text[K]))) ++K;
    return K < Text.size() && Text[K] == '#';
}

constexpr std::string_view BraceAsText = "&#123;";

}  // namespace

std::string NoTagText(std::string_view Text) {
    std::string Out(Text);
    MakeNoTagText(Out);
    return Out;
}

void MakeNoTagText(std::string& Text) {
    std::vector<std::size_t> Braces;
    for (std::size_t I = Text.find('{'); I != std::string::npos; I = Text.find('{', I + 1))
        if (TagBraceAt(Text, I)) Braces.push_back(I);
    if (Braces.empty()) return;
    const std::size_t Old = Text.size();
    const std::size_t New = Old + Braces.size() * (BraceAsText.size() - 1);
    if (New > Text.capacity()) {
        // A string of its own, of the exact size: growing this one would
        // double its room, and a source listing runs to megabytes.
        std::string Out;
        Out.reserve(New);
        std::size_t From = 0;
        for (const std::size_t I : Braces) {
            Out.append(Text, From, I - From);
            Out.append(BraceAsText);
            From = I + 1;
        }
        Out.append(Text, From, std::string::npos);
        Text.swap(Out);
        return;
    }
    // Within its room: the text moves up from the end, brace by brace.
    Text.resize(New);
    char* P = Text.data();
    std::size_t End = Old, To = New;
    for (auto B = Braces.rbegin(); B != Braces.rend(); ++B) {
        const std::size_t Tail = End - (*B + 1);
        To -= Tail;
        std::memmove(P + To, P + *B + 1, Tail);
        To -= BraceAsText.size();
        std::memcpy(P + To, BraceAsText.data(), BraceAsText.size());
        End = *B;
    }
}

std::string TemplateCodeChars(std::string_view Text) {
    std::string Found;
    for (const char C : std::string_view("'\"{}"))
        if (Text.find(C) != std::string_view::npos)
            Found += (Found.empty() ? "\"" : " and \"") + std::string(1, C) + "\"";
    return Found;
}

void TTaggedDocProducer::Run(std::string& Out, std::vector<std::string>* Parts, const TPartsReady* Ready) {
    std::string FileText;
    if (FTemplateDoc) {
        FInput = *FTemplateDoc;
    } else {
        FileText = ReadFileBytes(FTemplatePath);
        FInput = FileText;
    }
    Out.clear();
    const bool Streamed = Parts != nullptr && Ready != nullptr && *Ready;
    // Handed on in parts, the output never needs more room than a part's.
    const std::size_t Room = FInput.size() + FInput.size() / 4;
    Out.reserve(Streamed ? std::min(Room, kOwnPartBytes) : Room);
    FSuspendOutput = false;
    FTagFromText = false;
    std::string Replace;
    FOut = &Out;
    FParts = Parts;
    FReady = Ready;
    FReadyFailed = false;  // what Ready threw is no fault of the text
    struct TEndPass {
        TTaggedDocProducer& P;
        ~TEndPass() {
            P.FOut = nullptr;
            P.FParts = nullptr;
            P.FReady = nullptr;
            P.FInHandler = false;
        }
    } EndPass{*this};
    auto Write = [&](std::string_view Text) {
        if (FSuspendOutput) return;
        if (!Streamed) {
            AppendToDocument(Out, Text);
            return;
        }
        // Up to a part's size at a time (the text between two tags may be
        // most of the page), each full part handed on.
        while (true) {
            const std::size_t Take = std::min(Text.size(), kOwnPartBytes - std::min(Out.size(), kOwnPartBytes));
            AppendToDocument(Out, Text.substr(0, Take));
            Text.remove_prefix(Take);
            if (Out.size() < kOwnPartBytes) return;
            Parts->push_back(std::move(Out));
            Out = std::string();
            Out.reserve(kOwnPartBytes);
            HandParts();
            if (Text.empty()) return;
        }
    };
    auto CallHandler = [&](const std::string& Name, std::size_t Open, std::size_t Close, bool FromText) {
        FTagStart = Open;
        FPos = Close;
        FTagFromText = FromText;
        Replace.clear();
        FInHandler = true;
        if (FOnTag) FOnTag(*this, Name, Replace);
        FInHandler = false;
        FTagFromText = false;
        if (Parts != nullptr && !FSuspendOutput && Replace.size() >= kOwnPartBytes) {
            Parts->push_back(std::move(Out));
            Parts->push_back(std::move(Replace));
            Out = std::string();
            Replace = std::string();
            HandParts();
            return;
        }
        Write(Replace);
    };
    try {
        std::size_t I = 0;
        const std::size_t N = FInput.size();
        while (I < N) {
            const std::size_t Open = FInput.find('{', I);
            if (Open == std::string_view::npos) {
                Write(FInput.substr(I));
                break;
            }
            Write(FInput.substr(I, Open - I));
            std::size_t K = Open + 1;
            while (K < N && IsTagBlank(static_cast<unsigned char>(FInput[K]))) ++K;
            const bool Hash = K < N && FInput[K] == '#';
            if (!FTagMark.empty()) {
                // A document pass: only the template's tags (they carry the
                // mark) and the comment markup's tags are tags. Any other
                // "{#" is text, and leaves as text that no later pass can
                // read as a tag.
                if (Hash && K == Open + 1 && FInput.substr(K + 1, FTagMark.size()) == FTagMark) {
                    std::size_t NameStart = K + 1 + FTagMark.size();
                    std::size_t E = NameStart;
                    while (E < N && IsNameChar(static_cast<unsigned char>(FInput[E]))) ++E;
                    const std::size_t Close = FindTagEnd(FInput, E);
                    if (Close == std::string_view::npos) {
                        CallHandler(std::string(FInput.substr(NameStart, E - NameStart)), Open, N - 1, false);
                        break;
                    }
                    CallHandler(std::string(FInput.substr(NameStart, E - NameStart)), Open, Close, false);
                    I = Close + 1;
                } else if (const std::size_t Length = Hash && K == Open + 1 ? CommentMarkupTagAt(FInput, Open) : 0) {
                    CallHandler(std::string(FInput.substr(Open + 2, Length - 3)), Open, Open + Length - 1, true);
                    I = Open + Length;
                } else if (const std::size_t Mark = TextBraceMarkAt(FInput, Open + 1)) {
                    // A "{" of the export's text: text.
                    Write("&#123;");
                    I = Open + 1 + Mark;
                } else if (Hash && K == Open + 1 && K + 1 < N && IsNameStart(static_cast<unsigned char>(FInput[K + 1]))) {
                    // A tag the template built ("{" and "#DeclByID" and an
                    // id): the export's text holds no such "{#".
                    std::size_t E = K + 1;
                    while (E < N && IsNameChar(static_cast<unsigned char>(FInput[E]))) ++E;
                    const std::size_t Close = FindTagEnd(FInput, E);
                    if (Close == std::string_view::npos) {
                        CallHandler(std::string(FInput.substr(K + 1, E - K - 1)), Open, N - 1, false);
                        break;
                    }
                    CallHandler(std::string(FInput.substr(K + 1, E - K - 1)), Open, Close, false);
                    I = Close + 1;
                } else {
                    Write(Hash ? "&#123;" : "{");
                    I = Open + 1;
                }
                continue;
            }
            if (!Hash) {
                // "{" and the token after it, without the blanks between.
                Write("{");
                I = K;
                if (K < N && FInput[K] == '{') {
                    Write("{");
                    I = K + 1;
                }
                continue;
            }
            K += 1;
            while (K < N && IsTagBlank(static_cast<unsigned char>(FInput[K]))) ++K;
            const std::size_t NameStart = K;
            if (K < N && IsNameStart(static_cast<unsigned char>(FInput[K]))) {
                while (K < N && IsNameChar(static_cast<unsigned char>(FInput[K]))) ++K;
            } else if (K < N && FInput[K] != '}') {
                ++K;  // any other single byte is a name of its own
            }
            const std::string Name(FInput.substr(NameStart, K - NameStart));
            const std::size_t Close = FindTagEnd(FInput, K);
            if (Close == std::string_view::npos) {
                // An unclosed tag takes the rest of the text.
                CallHandler(Name, Open, N - 1, false);
                break;
            }
            CallHandler(Name, Open, Close, false);
            I = Close + 1;
        }
    } catch (const ECancelled&) {
        FTagFromText = false;
        if (!FStopErrorFilePath.empty() && !FReadyFailed) {
            try {
                ReplaceFileBytesExact(FStopErrorFilePath, FInput);
            } catch (const Exception&) {
                // The error file is a help; its failure must not hide the stop.
            }
        }
        FInput = {};
        throw;
    } catch (const Exception&) {
        FTagFromText = false;
        if (!FErrorFilePath.empty() && !FReadyFailed) {
            try {
                if (FErrorFileFolder >= 0)
                    ReplaceFileBytesAt(FErrorFileFolder, ExtractFileName(FErrorFilePath), FInput, FErrorFilePath);
                else
                    ReplaceFileBytesExact(FErrorFilePath, FInput);
            } catch (const Exception&) {
                // The error file is a help; its failure must not hide the cause.
            }
        }
        FInput = {};
        throw;
    }
    FInput = {};
}

void TTaggedDocProducer::HandParts() {
    if (FReady == nullptr || !*FReady) return;
    try {
        (*FReady)(*FParts);
    } catch (...) {
        FReadyFailed = true;
        throw;
    }
}

bool TTaggedDocProducer::TakesReplacementPieces() const {
    return FInHandler && FParts != nullptr && FReady != nullptr && *FReady && !FSuspendOutput;
}

void TTaggedDocProducer::WriteReplacementPiece(std::string Text) {
    if (!TakesReplacementPieces()) throw Exception("A replacement piece was given to a pass that takes none");
    if (!FOut->empty()) {
        FParts->push_back(std::move(*FOut));
        *FOut = std::string();
    }
    FParts->push_back(std::move(Text));
    HandParts();
}

std::string TTaggedDocProducer::GetContent() {
    std::string Out;
    Run(Out);
    return Out;
}

void TTaggedDocProducer::GetContentInto(std::string& Out) { Run(Out); }

void TTaggedDocProducer::GetContentInto(std::string& Out, std::vector<std::string>& Parts) {
    Parts.clear();
    Run(Out, &Parts);
}

void TTaggedDocProducer::GetContentInto(std::string& Out, std::vector<std::string>& Parts, const TPartsReady& Ready) {
    Parts.clear();
    Run(Out, &Parts, &Ready);
}

void TTaggedDocProducer::GetContentToFile(const std::string& Path) {
    std::string Out;
    Run(Out);
    ReplaceFileBytes(Path, Out);
}

void TTaggedDocProducer::SetStartMarker(std::ptrdiff_t AddPos) {
    FStartMarker = static_cast<std::ptrdiff_t>(FPos) + AddPos;
    FSuspendOutput = true;
}

void TTaggedDocProducer::SetStopMarker(std::ptrdiff_t AddPos) {
    FStopMarker = static_cast<std::ptrdiff_t>(FPos) + AddPos;
    FSuspendOutput = false;
}

std::string TTaggedDocProducer::GetMarkedString() const {
    if (FStopMarker < FStartMarker || FStartMarker < 0) return {};
    auto Start = static_cast<std::size_t>(FStartMarker);
    auto Stop = static_cast<std::size_t>(FStopMarker);
    if (Start >= FInput.size()) return {};
    if (Stop >= FInput.size()) Stop = FInput.size() - 1;
    return std::string(FInput.substr(Start, Stop - Start + 1));
}

}  // namespace orl
