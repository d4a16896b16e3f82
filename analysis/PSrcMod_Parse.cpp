// The parse of a module's parts (its uses clauses, interface,
// implementation and form), each run so that a failure names the module.

#include "analysis/PSrcMod.h"
#include "analysis/PSrcMod_Parser.h"
#include "analysis/PSrcMod_Reading.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <optional>
#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/FileLookup.h"
#include "foundation/OutOfMemory.h"
#include "foundation/GSList.h"
#include "foundation/GString.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PDfmPars.h"
#include "parser/PStatementFault.h"
#include "parser/PSyntaxErrors.h"
#include "source/PCodDir.h"
#include "source/PNamspac.h"
#include "source/PSearchFolders.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

// Thrown with both modules attached, so a handler can tell which two units form the circle and
// need not take their names out of the message.
[[noreturn]] void CircularReference(const TSourceModule& Used, const TSourceModule& User) {
    // Name the files: a unit found by name has no path of its own; and the
    // row where the user names the used unit, which closes the circle.
    throw ECircularReference("Circular reference between " + Used.MainFilePath() + " and " + User.MainFilePath() +
                                 User.WhereUsesNames(Used.Name()),
                             Used, User);
}

// An entry counts when the list resolves it to Used itself or when its text matches Used's name;
// the second test serves an entry that the list leads elsewhere or nowhere.
bool InterfaceNames(const TSourceModuleList& List, const TSourceModule& User, const TSourceModule& Used) {
    const IAutoStringList& names = User.UsesIntf();
    for (int j = 0; j < names->Count(); ++j) {
        const std::string& name = names->Get(j);
        if (List.GetSrcModule(List.IndexOf(name)) == &Used || SameTextUnicode(name, Used.Name())) return true;
    }
    return false;
}

template <class F>
void TSourceModule::RunParser(F&& Step) {
    // The order of the handlers matters: EReadsUnreadUnit passes first and unchanged, because
    // OwnStep tells it by its type, and EOutOfMemory goes on with the text it already has. The
    // general handler takes only what the others left.
    try {
        Step();
    } catch (const EReadsUnreadUnit&) {
        throw;
    } catch (const ESyntaxError& e) {
        throw e.Appended(" in " + ParsedName());
    } catch (const EOutOfMemory&) {
        throw;
    } catch (const EOwnHandledError& e) {
        throw EOwnHandledError(e.Message() + " in " + ParsedName());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("parsing " + ParsedName());
    } catch (const std::exception& e) {
        if (!IsOwnFault(e)) throw;
        // Said with where it was reading, for the one who mends it.
        TSourceMessageFields fields;
        fields.Module = ParsedName();
        fields.Reason = e.what();
        if (FCodeParser) {
            const TExpandedLine line = FCodeParser->Context().CurrLine();
            fields.File = GetExpandedLinePath(line);
            // Line indexes count from 0 and rows from 1: index 11 is shown as row 12.
            fields.Row = GetFileLineIndex(line) + 1;
        }
        throw EFaultWhileReading(FormatSourceMessage(source_message::FaultWhileReading, fields));
    }
}

// Throws EReadsUnreadUnit when this module, or a unit it names directly, is half-read.
// Implementation widens the look from the interface uses to both clauses; what the used units use
// in turn is not looked at.
void TSourceModule::RefuseHalfRead(bool Implementation) const {
    const TSourceModuleList& list = FModules;
    if (!list.AnyHalfRead()) return;
    bool half = list.HalfRead(*this);
    for (const bool intf : {true, false}) {
        if (!intf && !Implementation) break;
        const IAutoStringList& names = intf ? Uses().UsesIntf : Uses().UsesImpl;
        for (int i = 0; names && i < names->Count() && !half; ++i) {
            // The module the entry was bound to, else the one of its name.
            TModIndex k = ObjectToModIndex(names->GetObject(i));
            if (k < 0) k = list.IndexOf(names->Get(i));
            const TSourceModule* used = k >= 0 ? list.GetSrcModule(k) : nullptr;
            half = used != nullptr && list.HalfRead(*used);
        }
    }
    if (half) throw EReadsUnreadUnit();
}

// Fills the interface uses list that ParseInterfacePart walks, so it must run before that step.
// The done flag is set after the parse, so a failure does not mark the clause as read.
void TSourceModule::ParseIntfUses() {
    OwnStep([&] {
        const TFailureWitness witness(FModules, *this);
        RefuseHalfRead(false);
        if (!ShouldParse() || FIntfDone || !FCodeParser) return;
        if (FDelphiDPR || FDelphiDPK) {
            FImplDone = true;
            FUsesImplDone = true;
        }
        if (FUsesIntfDone || ReadLines().Count() == 0) return;
        const std::string_view text = ParserText();
        RunParser([&] { FCodeParser->ParseForUses(text, true, FDelphiDPR, FDelphiDPK); });
        FUsesIntfDone = true;
        ReadUsedFilesAhead(Uses().UsesIntf);
        // Asked after the parse, because IsProgramLike goes by what the parser found: a file not
        // opened as a project can turn out to be a program, with no implementation step to run.
        if (IsProgramLike()) {
            FImplDone = true;
            FUsesImplDone = true;
        }
        // Module 0 fills the allowed list that ShouldParse consults under fpOnlyMainFileAndRef: if
        // it uses A and B, these pass there, while C, named only by B, is refused.
        if (FModuleIndex == 0)
            for (int i = 0; i < Uses().UsesIntf->Count(); ++i) FModules.AllowedList().Add(Uses().UsesIntf->Get(i));
    });
}

void TSourceModule::ParseImplUses() {
    OwnStep([&] {
        const TFailureWitness witness(FModules, *this);
        RefuseHalfRead(false);
        if (!ShouldParse() || FImplDone || IsProgramLike() || !FCodeParser) return;
        // When only the main file and its references are parsed, module 0 may have this clause
        // read before its interface is done, so these names reach the allowed list early.
        // Otherwise the interface comes first.
        const bool early = FModuleIndex == 0 && FRun.FilesParsed == TFilesParsed::fpOnlyMainFileAndRef;
        if (!(early || FIntfDone) || FUsesImplDone || ReadLines().Count() == 0) return;
        const std::string_view text = ParserText();
        RunParser([&] { FCodeParser->ParseForUses(text, false, FDelphiDPR, FDelphiDPK); });
        FUsesImplDone = true;
        ReadUsedFilesAhead(Uses().UsesImpl);
        if (FModuleIndex == 0)
            for (int i = 0; i < Uses().UsesImpl->Count(); ++i) FModules.AllowedList().Add(Uses().UsesImpl->Get(i));
    });
}

// Works depth first: the interfaces of used units are parsed before this one's own, so that their
// declarations are there when its text is read.
void TSourceModule::ParseInterfacePart() {
    OwnStep([&] {
        const TFailureWitness witness(FModules, *this);
        RefuseHalfRead(false);
        if (!ShouldParse() || FIntfDone || ReadLines().Count() == 0 || !FCodeParser) return;
        const bool programLike = IsProgramLike();
        if (programLike) {
            FImplDone = true;
            FUsesImplDone = true;
        }
        Caption(programLike ? "Parsing main module: " : "Parsing unit interface: ", FName);
        Counter(0, 0);
        TSourceModuleList& list = FModules;
        // The chain lists the modules waiting on their used units. With A using B, B using C and C
        // using A, it holds A, B, C when C comes to A; A's clause does not name C, so only the
        // chain shows the circle.
        const TChainEntry waiting(list.InterfaceChain(), this);
        for (int i = 0; i < Uses().UsesIntf->Count(); ++i) {
            const int k = list.IndexOf(Uses().UsesIntf->Get(i));
            TSourceModule* used = k >= 0 ? list.GetSrcModule(k) : nullptr;
            if (used == nullptr || used->FDelphiDPR || used->FDelphiDPK) {
                bool created = false;
                if (used == nullptr) UsedModule(Uses().UsesIntf, Uses().UsesIntfLines, Uses().UsesIntfNamespaces, i, created);
                continue;
            }
            if (!used->FCodeLoaded || used->FIntfDone) continue;
            if (InterfaceNames(list, *used, *this)) CircularReference(*used, *this);
            // A longer cycle of interface uses meets a unit still waiting.
            if (list.InInterfaceChain(used)) CircularReference(*used, *this);
            // Waiting for the used unit's interface, and maybe for a long chain
            // of them, each holding its own: the text is made again for the
            // next step, which reads it from its start.
            ReleaseParserText();
            used->ParseIntfUses();
            used->ParseInterfacePart();
        }
        if (FIntfDone) return;
        const std::string_view text = ParserText();
        // Set before the parse and not cleared in this step: together with a false FIntfDone it
        // marks an interface begun but not finished.
        FDeclaring = true;
        RunParser([&] { FCodeParser->ParseInterface(text, FModuleIndex, FDelphiDPR, FDelphiDPK); });
        // Entered after the parse, and so after the used units: if A uses B and both are parsed
        // here, the order lists B, then A.
        FRun.OrderParsed->AddObject(FName, ModIndexObject(FModuleIndex));
        FIntfDone = true;
        if (IsProgramLike()) {
            FImplDone = true;
            FUsesImplDone = true;
        }
    });
}

// Runs only once the module's own interface is done, and only for reported modules or under
// CompleteParsing. The interfaces of the units in both clauses are completed first, since this
// text may refer to any of them.
void TSourceModule::ParseImplementationPart() {
    OwnStep([&] {
        const TFailureWitness witness(FModules, *this);
        RefuseHalfRead(false);
        if (!ShouldParse() || FImplDone || !FIntfDone || ReadLines().Count() == 0 || !FCodeParser) return;
        if (!(FReported || FRun.CompleteParsing) || IsProgramLike()) return;
        TSourceModuleList& list = FModules;
        // The null entry names no module, so this one is not entered as waiting on an interface;
        // it is taken off when the step ends, by return or by failure.
        const TChainEntry implementation(list.InterfaceChain(), nullptr);
        for (const bool intf : {true, false}) {
            const IAutoStringList& names = intf ? Uses().UsesIntf : Uses().UsesImpl;
            for (int i = 0; i < names->Count(); ++i) {
                const int k = list.IndexOf(names->Get(i));
                if (k < 0) {
                    bool created = false;
                    UsedModule(names, intf ? Uses().UsesIntfLines : IAutoStringList(),
                               intf ? Uses().UsesIntfNamespaces : Uses().UsesImplNamespaces, i, created);
                    continue;
                }
                TSourceModule* used = list.GetSrcModule(k);
                if (used != nullptr && used->FCodeLoaded && !used->FIntfDone) {
                    used->ParseIntfUses();
                    used->ParseInterfacePart();
                }
            }
        }
        if (FImplDone) return;
        // Asked again, now for both clauses: the parses just above may have left a used unit
        // half-read that was not so at the start.
        RefuseHalfRead(true);
        Caption("Parsing unit implementation: ", FName);
        Counter(0, 0);
        const std::string_view text = ParserText();
        RunParser([&] { FCodeParser->ParseImplementation(text); });
        // Copied before the parser is released on the next line; text is a view of the source the
        // parser holds and must not be read after that either.
        FImplementationLine = FCodeParser->ImplementationLine();
        ReleaseParserEarly();
        // Parsed: only what the parse data is reduced to is read from now on,
        // and the other modules need not hold this one's per-line arrays too.
        if (!FRun.KeepParseData && FCodeLines) FCodeLines->ReleaseOwnParseData();
        FImplDone = true;
    });
}

// Borrows the code parser's run and finder, so a form can be parsed only while that parser exists;
// without it the call does nothing and FFormLoaded is left alone.
void TSourceModule::ParseForm() {
    if (!FCodeParser) return;
    TDfmParser parser(FCodeParser->Run(), &FCodeParser->Finder(), Uses().UsesIntf, Uses().UsesImpl,
                      Uses().StatusUsesIntf, Uses().StatusUsesImpl);
    const std::string text = FormLines().SaveToString();
    RunParser([&] { parser.Parse(text, FModuleIndex, DfmName()); });
    FFormLoaded = true;
}

const TCodeLines& TSourceModule::FormLines() const {
    static const TCodeLines None(nullptr, nullptr);
    const std::unique_ptr<TCodeLines>& form = ReadFiles().ReadRare().FFormLines;
    return form ? *form : None;
}

}  // namespace orl
