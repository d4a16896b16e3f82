// A module's examination: its file located and read, its parts parsed in
// their order (the uses clauses, interface, implementation, form), each so
// that a failure names the module, and the modules it uses examined in
// turn. What a module holds is a file of its own (PSrcMod_State.cpp).

#include "analysis/PSrcMod.h"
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
#include "foundation/GSList.h"
#include "foundation/OutOfMemory.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PAnalysisGlobals.h"
#include "parser/PCodPars.h"
#include "parser/PDfmPars.h"
#include "parser/PStatementFault.h"
#include "parser/PSyntaxErrors.h"
#include "source/PNamspac.h"

namespace orl {

bool IsFailureOfTheUnit(const Exception& E) {
    if (dynamic_cast<const ECancelled*>(&E) != nullptr || dynamic_cast<const EOutOfMemory*>(&E) != nullptr)
        return false;
    if (const auto* file = dynamic_cast<const EFileError*>(&E))
        return file->Error() != EMFILE && file->Error() != ENFILE && file->Error() != ENOMEM;
    return true;
}

void TSourceModuleList::NoteFailedModule(const TSourceModule* Module) {
    if (FFailedModule == nullptr) FFailedModule = Module;
    if (FRun.ReadsPastUnreadUnits) FUnwound.push_back(Module);
}

bool TSourceModuleList::PassOver(const Exception& E, const TReadCounts& Before, const TReadCounts& Now) {
    const TSourceModule* failed = FFailedModule;
    FFailedModule = nullptr;
    for (const TSourceModule* module : FUnwound) FHalfRead.insert(module);
    FUnwound.clear();
    if (dynamic_cast<const EReadsUnreadUnit*>(&E) != nullptr) {
        FPassedOverAtMain = FFirstPassedOver != nullptr;
        return true;
    }
    if (failed == nullptr || failed->ModuleIndex() <= 0 || failed->SourcePaths().empty()) return false;
    const bool first = FFirstPassedOver == nullptr;
    if (first) {
        FFirstPassedOver = std::current_exception();
        FCountsAtFirst = Before;
    }
    FPassedOverAtMain = true;
    FPassedOver.push_back({failed, E.Message(), first || Now == FCountsAtFirst, failed->SourcePaths()[0]});
    return true;
}

void TSourceModuleList::RethrowFirstPassedOver() const { std::rethrow_exception(FFirstPassedOver); }

bool TSourceModuleList::LeaveOutFailed(TSourceModule& Module, const Exception& E, const TReadCounts& Before,
                                       const TReadCounts& Now) {
    TSourceModule* failed = const_cast<TSourceModule*>(FFailedModule);
    if (failed == nullptr || failed->SourcePaths().empty() || failed->ModuleIndex() <= 0) return false;
    // The failure ends at the outermost unit it cut short: a unit it left
    // that is still being read further up (a cycle leads back to it) cannot
    // go on, so the failure unwinds to that unit's own step, which ends it.
    if (failed != &Module && std::find(FUnwound.begin(), FUnwound.end(), &Module) == FUnwound.end()) return false;
    for (const TSourceModule* cut : FUnwound)
        if (cut != &Module && cut->ReadingUnderWay()) return false;
    FFailedModule = nullptr;
    // What the failed unit and those it cut short declared stays in the
    // model, as the files a uses clause named meanwhile.
    bool declared = failed->Declared();
    bool cutOthers = false;
    for (const TSourceModule* cut : FUnwound) {
        declared = declared || cut->Declared();
        cutOthers = cutOthers || cut != failed;
    }
    for (const TSourceModule* cut : FUnwound) {
        if (cut == failed || std::find(FCut.begin(), FCut.end(), cut) != FCut.end() || cut->SourcePaths().empty())
            continue;
        FCut.push_back(cut);
        const_cast<TSourceModule*>(cut)->BecomeLeftOut(cut->SourcePaths()[0]);
    }
    FUnwound.clear();
    // After a unit left what it declared (or a file a uses clause named),
    // a failure is certain only where no directive asked what the parse
    // declared and no uses clause named a file since.
    const bool certain = !FDeclarationsLeft || Now == FCountsAtDeclarationsLeft;
    if (!FDeclarationsLeft && (declared || Now.UsesIn != Before.UsesIn)) {
        FDeclarationsLeft = true;
        FCountsAtDeclarationsLeft = Before;
    }
    const TSourceModule* partner = nullptr;
    if (const auto* cycle = dynamic_cast<const ECircularReference*>(&E))
        partner = cycle->Used == failed ? cycle->User : cycle->Used;
    const bool alone = !cutOthers && partner == nullptr;
    const bool leftNothing = alone && !declared && Now.UsesIn == Before.UsesIn;
    FPassedOver.push_back({failed, E.Message(), certain, failed->SourcePaths()[0], true, partner, leftNothing, alone});
    failed->BecomeLeftOut(failed->SourcePaths()[0]);
    return true;
}

std::string TSourceModuleList::TakeTwinInPlace(const TSourceModule& Module) {
    if (FPassedOver.empty()) return {};
    TPassedOver& failure = FPassedOver.back();
    // A parse made again only learns which files fail: one that fails having
    // declared gives its place at once too, so that the next parse reads the
    // one that does not, not one after the other.
    const bool givesPlace = failure.LeftNothing || (failure.Alone && Probes());
    if (failure.Module != &Module || !failure.InPlace || !givesPlace || !failure.TwinRead.empty() ||
        Module.Path().empty() || !SameFileName(Module.Path(), failure.Path))
        return {};
    const std::string twin = FRun.UnitTwins.NextOf(failure.Path);
    if (twin.empty()) return {};
    UsesInPath(Module.Name());  // the index of the names brought up to date
    const auto named = FUsesInByName.find(AsciiLowerCase(Module.Name()));
    if (named == FUsesInByName.end() || named->second >= FRun.UsesInUnitPaths.Count()) return {};
    FRun.UsesInUnitPaths.Put(named->second, twin);
    failure.TwinRead = twin;
    return twin;
}

bool TSourceModuleList::Probes() const { return !FRun.LastParse && (FDeclarationsLeft || !FCut.empty()); }

bool TSourceModuleList::ReadsOtherwiseWithout() {
    bool otherwise = FDeclarationsLeft || !FCut.empty();
    for (TPassedOver& unit : FPassedOver) {
        // A cycle with a unit left out for a failure of its own is none
        // without that unit.
        if (unit.Partner != nullptr &&
            std::any_of(FPassedOver.begin(), FPassedOver.end(), [&](const TPassedOver& other) {
                return other.Module == unit.Partner || other.Module == GetSrcModule(unit.Partner->ModuleIndex());
            }))
            unit.Certain = false;
        otherwise = otherwise || !unit.Certain;
    }
    return otherwise;
}

bool TSourceModuleList::HalfRead(const TSourceModule& Module) const {
    if (FHalfRead.empty()) return false;
    if (FHalfRead.count(&Module) > 0) return true;
    const TSourceModule* indexed = Module.ModuleIndex() >= 0 ? GetSrcModule(Module.ModuleIndex()) : nullptr;
    return indexed != nullptr && FHalfRead.count(indexed) > 0;
}

[[noreturn]] void CircularReference(const TSourceModule& Used, const TSourceModule& User) {
    // Name the files: a unit found by name has no path of its own; and the
    // row where the user names the used unit, which closes the circle.
    throw ECircularReference("Circular reference between " + Used.MainFilePath() + " and " + User.MainFilePath() +
                                 User.WhereUsesNames(Used.Name()),
                             Used, User);
}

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
            fields.Row = GetFileLineIndex(line) + 1;
        }
        throw EFaultWhileReading(FormatSourceMessage(source_message::FaultWhileReading, fields));
    }
}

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
        if (IsProgramLike()) {
            FImplDone = true;
            FUsesImplDone = true;
        }
        if (FModuleIndex == 0)
            for (int i = 0; i < Uses().UsesIntf->Count(); ++i) FModules.AllowedList().Add(Uses().UsesIntf->Get(i));
    });
}

void TSourceModule::ParseImplUses() {
    OwnStep([&] {
        const TFailureWitness witness(FModules, *this);
        RefuseHalfRead(false);
        if (!ShouldParse() || FImplDone || IsProgramLike() || !FCodeParser) return;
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
        FDeclaring = true;
        RunParser([&] { FCodeParser->ParseInterface(text, FModuleIndex, FDelphiDPR, FDelphiDPK); });
        FRun.OrderParsed->AddObject(FName, ModIndexObject(FModuleIndex));
        FIntfDone = true;
        if (IsProgramLike()) {
            FImplDone = true;
            FUsesImplDone = true;
        }
    });
}

void TSourceModule::ParseImplementationPart() {
    OwnStep([&] {
        const TFailureWitness witness(FModules, *this);
        RefuseHalfRead(false);
        if (!ShouldParse() || FImplDone || !FIntfDone || ReadLines().Count() == 0 || !FCodeParser) return;
        if (!(FReported || FRun.CompleteParsing) || IsProgramLike()) return;
        TSourceModuleList& list = FModules;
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
        RefuseHalfRead(true);
        Caption("Parsing unit implementation: ", FName);
        Counter(0, 0);
        const std::string_view text = ParserText();
        RunParser([&] { FCodeParser->ParseImplementation(text); });
        FImplementationLine = FCodeParser->ImplementationLine();
        ReleaseParserEarly();
        // Parsed: only what the parse data is reduced to is read from now on,
        // and the other modules need not hold this one's per-line arrays too.
        if (!FRun.KeepParseData && FCodeLines) FCodeLines->ReleaseOwnParseData();
        FImplDone = true;
    });
}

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

template <class F>
void TSourceModule::ReadPast(F&& Step) {
    const auto counts = [&] {
        return TSourceModuleList::TReadCounts{FDirHandler != nullptr ? FDirHandler->DeclaredAsked() : 0,
                                              FRun.UsesInUnitNames.Count()};
    };
    const TSourceModuleList::TReadCounts before = counts();
    try {
        Step();
    } catch (const Exception& e) {
        if (!IsFailureOfTheUnit(e) || !FModules.PassOver(e, before, counts())) throw;
    }
}

std::string TSourceModule::WhereUsesNames(const std::string& UnitName) const {
    // Each entry's line is its expanded line, as text, beside its name.
    for (const bool intf : {true, false}) {
        const IAutoStringList& names = intf ? Uses().UsesIntf : Uses().UsesImpl;
        const IAutoStringList& lines = intf ? Uses().UsesIntfLines : Uses().UsesImplLines;
        if (!names || !lines) continue;
        for (int i = 0; i < names->Count() && i < lines->Count(); ++i) {
            if (!SameTextUnicode(names->Get(i), UnitName)) continue;
            const std::string& text = lines->Get(i);
            int line = -1;
            if (std::from_chars(text.data(), text.data() + text.size(), line).ec != std::errc()) line = -1;
            if (line < 0 || line >= ReadLines().Count()) return {};
            return " (" + GetExpandedLinePath(line) + " row " + std::to_string(GetFileLineIndex(line) + 1) +
                   " names " + UnitName + ")";
        }
    }
    return {};
}

void TSourceModule::ReplaceUsesName(const std::string& OldName, const std::string& NewName) {
    for (const IAutoStringList* names : {&Uses().UsesIntf, &Uses().UsesImpl})
        for (int i = 0; i < (*names)->Count(); ++i)
            if (SameTextAscii((*names)->Get(i), OldName)) (*names)->Put(i, NewName);
}

bool TSourceModule::LocateFile(std::string& Found) {
    bool excluded = false;
    // A unit the exclusions refuse was not missed: it is not reported as
    // not found.
    const auto noteRefused = [this](const std::string& Path, bool InExcludedFolder) {
        if (InExcludedFolder) FRefusedByExclusion = true;
        const std::string name = ExtractFileName(Path);
        const TStringList* refused = Search().ExcludedFiles();
        for (int i = 0; refused != nullptr && i < refused->Count() && !FRefusedByExclusion; ++i)
            FRefusedByExclusion = SameTextAscii(name, refused->Get(i));
    };
    if (!FPath.empty()) {
        // A path with a folder (Windows or Linux form) is looked up as given.
        const bool folderMode = FPath.find_first_of(":\\/") != std::string::npos;
        const bool ok = FindUnitFile(FPath, *FMainFileDir, Found, folderMode, false, excluded);
        if (!ok) noteRefused(Found, excluded);
        return ok;
    }
    TNamespaceHandler* ns = FRun.NamespaceHandler.Get();
    std::vector<std::string> candidates;
    bool skip = false;
    int newIndex = -1;
    if (ns != nullptr) {
        // The unit namespace tried is that of the unit naming this one, not
        // of whichever unit the parser read last; and no completion gives
        // that unit itself. Only the .NET compilers complete a short name
        // through the naming unit's own namespace: the native ones take the
        // project's and the options' unit scope names alone (Variants in a
        // unit Lib.Core.Base is not Lib.Core.Variants).
        const std::string lastNamespace = ns->CurrentUnitDefaultNamespace();
        const bool ownNamespace = IsDottedName(FUsedByUnit) && IsDotNetTarget(FRun.Compiler);
        ns->SetCurrentUnitDefaultNamespace(ownNamespace ? ExtractNamespace(FUsedByUnit) : std::string());
        ns->LoadPossibleNamespaces(FName, skip, newIndex, FUsedByUnit);
        ns->SetCurrentUnitDefaultNamespace(lastNamespace);
        for (int i = 0; i < ns->PossibleNames().Count(); ++i) candidates.push_back(ns->PossibleNames().Get(i));
        // A dotted name whose last part was listed first for the naming unit
        // itself (System.Variants in a unit Lib.Variants) is looked up as given.
        const TSourceModule* target = skip ? FModules.GetSrcModule(newIndex) : nullptr;
        if (target != nullptr && !FUsedByUnit.empty() && SameTextUnicode(target->FName, FUsedByUnit)) {
            skip = false;
            if (candidates.empty()) candidates.push_back(FName);
        }
    } else {
        candidates.push_back(FName);
    }
    for (const std::string& name : candidates) {
        std::string path;
        if (!FindUnitFile(name, *FMainFileDir, path, false, true, excluded)) {
            noteRefused(path, excluded);
            Found = path;
            continue;
        }
        Found = path;
        if (!SameTextAscii(name, FName)) {
            const std::string& found = Rare().FNamespace = name;
            TSourceModuleList& list = FModules;
            for (int k = 0; k < list.Count(); ++k) {
                TSourceModule* other = list.GetSrcModule(k);
                if (other != nullptr && other != this && other->FCodeParser) other->ReplaceUsesName(FName, found);
            }
            TStringList& allowed = list.AllowedList();
            for (int k = 0; k < allowed.Count(); ++k)
                if (SameTextAscii(allowed.Get(k), FName)) allowed.Put(k, found);
            FName = found;
            if (FCodeParser) FCodeParser->SetModuleName(FName);
        }
        // The module is named as its file is (Foo.WinAPI found as
        // Foo.WinApi.pas is Foo.WinApi), where the two differ in letter case
        // only, until its heading spells it (TakeHeadingSpelling).
        if (const std::string spelled = ExtractFileNameWithoutExt(path);
            spelled != FName && SameTextAscii(spelled, FName)) {
            FName = spelled;
            if (FCodeParser) FCodeParser->SetModuleName(FName);
        }
        return true;
    }
    if (skip) {
        FSkipped = true;
        FModuleIndex = newIndex;
        Found.clear();
    }
    return false;
}

void TSourceModule::TakeHeadingSpelling() {
    const std::string heading = ParsedName();
    if (heading.empty() || heading == FName || !SameTextUnicode(heading, FName)) return;
    FName = heading;
    if (!ReadRare().FNamespace.empty() && SameTextUnicode(heading, ReadRare().FNamespace)) Rare().FNamespace = heading;
}

TSourceModule* TSourceModule::CreateAndExamine(const std::string& UnitName) {
    // Each unit found through another is read inside the reading of that
    // one: a chain of thousands of units, each using the next, would run the
    // stack out. Stop where the parser stops nesting, with the files named.
    if (!TAbstractParser::NestingRoomLeft())
        throw EOwnHandledError("Units use one another too deeply: " + MainFilePath() + " uses " + UnitName +
                               " after " + std::to_string(FLevel) + " units, each used by the one before" +
                               WhereUsesNames(UnitName));
    auto module = std::make_unique<TSourceModule>(FModules, FLevel + 1, TDelphiSourceFileType::sfUnit, FDirHandler,
                                                  UnitName, std::string(), *FMainFileDir, FStructures,
                                                  FAllSourceObjects);
    TSourceModule* raw = module.get();
    if (!IsProgramLike()) raw->FUsedByUnit = FName;
    if (!ReadParse().FInClauseFolders.empty()) AddInClauseFolders(*raw);
    FModules.Add(UnitName, std::move(module));
    raw->Examine();
    // A unit that failed leaving nothing in the model gives its place to the
    // next file of its name, read at once as if the program had named it.
    while (!FModules.TakeTwinInPlace(*raw).empty()) {
        auto twin = std::make_unique<TSourceModule>(FModules, FLevel + 1, TDelphiSourceFileType::sfUnit, FDirHandler,
                                                    raw->FName, std::string(), *FMainFileDir, FStructures,
                                                    FAllSourceObjects);
        twin->FUsedByUnit = raw->FUsedByUnit;
        if (!ReadParse().FInClauseFolders.empty()) AddInClauseFolders(*twin);
        TSourceModule* next = twin.get();
        FModules.Replace(raw->FModuleIndex, std::move(twin));
        raw = next;
        raw->Examine();
    }
    return raw;
}

void TSourceModule::AddInClauseFolders(TSourceModule& Used) {
    // The units this module names start alike, mostly with the run's one set
    // of lists or with those and a folder of their own after them: what those
    // lack is found once for them all, each folder looked up in the run's
    // folders as a set made once for the parse, and each unit holds the
    // stretch of it named before it, not a copy (a program naming thousands
    // of units with their files, each in a folder of its own).
    TSourceModuleParse::TInClauseSearch& memo = Parse().FInClauseSearch;
    const std::vector<std::string>& folders = ReadParse().FInClauseFolders;
    Used.Search();
    const std::shared_ptr<TSourceModuleSearch> lists = Used.FSearch;
    std::optional<std::string> ownFolder;
    std::shared_ptr<const TFoundFolderSet> listed = FModules.RunFolderSet(*lists, ownFolder);
    if (listed ? memo.Listed != listed : memo.ComparedWith != lists) {
        memo = {};
        if (!listed) {
            auto own = std::make_shared<TFoundFolderSet>();
            for (int i = 0; i < lists->FSearchDirsList.Count(); ++i) own->Add(lists->FSearchDirsList.Get(i));
            listed = std::move(own);
            memo.ComparedWith = lists;
        }
        memo.Listed = std::move(listed);
        memo.Unlisted = std::make_shared<TLayeredFolders::TFolders>();
    }
    for (; memo.Compared < folders.size(); ++memo.Compared) {
        const std::string& folder = folders[memo.Compared];
        if (memo.Listed->Holds(folder) || memo.UnlistedSet.Holds(folder)) continue;
        memo.UnlistedSet.Add(folder);
        memo.Unlisted->push_back(folder);
    }
    const std::size_t named = memo.Unlisted->size();
    if (named == 0) return;
    // The lists with those folders after them, shared by the units that
    // start so until one changes its own. A unit's own folder among them is
    // searched at its place before them, not again.
    if (!memo.Extended || memo.ExtendedFrom != lists || memo.ExtendedCount != named) {
        auto extended = std::make_shared<TSourceModuleSearch>(*lists);
        std::size_t from = 0;
        if (ownFolder)
            for (const std::size_t place : memo.UnlistedSet.Places(*ownFolder)) {
                if (place >= named) break;
                extended->FSearchDirsList.AddStretch(memo.Unlisted, from, place);
                from = place + 1;
            }
        extended->FSearchDirsList.AddStretch(memo.Unlisted, from, named);
        memo.Extended = std::move(extended);
        memo.ExtendedFrom = lists;
        memo.ExtendedCount = named;
    }
    Used.FSearch = memo.Extended;
    Used.FOwnSearch = false;
}

TSourceModule* TSourceModule::UsedModule(const IAutoStringList& Names, const IAutoStringList& Lines,
                                         const IAutoStringList& Namespaces, int Entry, bool& Created) {
    TSourceModuleList& list = FModules;
    const std::string name = Names->Get(Entry);
    int k = list.IndexOf(name);
    if (k >= 0) {
        // A short name completed for another unit stands for what this unit
        // would complete it to only when both units share their namespace;
        // and a unit never stands for itself by a completion.
        const TSourceModule* known = list.GetSrcModule(k);
        // (A unit not found under any completion may be found under this one's.)
        const bool completed = known != nullptr && (!SameTextUnicode(known->FName, name) ||
                                                    (known->ReadFiles().FSourcePaths.empty() && !known->FIsSystem));
        const auto unitNamespace = [](const std::string& Unit) {
            return IsDottedName(Unit) ? ExtractNamespace(Unit) : std::string();
        };
        const std::string requester = IsProgramLike() ? std::string() : FName;
        const std::string ownNamespace = unitNamespace(requester);
        // The unit named namespace + name passes over that candidate.
        const auto passesOver = [&](const std::string& Unit) {
            return !ownNamespace.empty() && SameTextUnicode(Unit, ownNamespace + "." + name);
        };
        if (completed && (known == this || !SameTextAscii(unitNamespace(known->FUsedByUnit), ownNamespace) ||
                          passesOver(known->FUsedByUnit) || passesOver(requester)))
            k = -1;
    }
    Created = k < 0;
    TSourceModule* used = Created ? CreateAndExamine(name) : list.GetSrcModule(k);
    // A unit named with its file (uses U in 'sub\U.pas') shows where the
    // units named after it are too.
    if (Created && !used->FPath.empty() && !used->ReadFiles().FSourcePaths.empty()) {
        const std::string folder = ExtractFileDir(used->ReadFiles().FSourcePaths[0]);
        if (Parse().FInClauseFolderSet.insert(folder).second) Parse().FInClauseFolders.push_back(folder);
    }
    const TModIndex index = Created ? used->FModuleIndex : k;
    Names->PutObject(Entry, ModIndexObject(index));
    if (Lines && Entry < Lines->Count()) Lines->PutObject(Entry, ModIndexObject(index));
    if (Created && !used->ReadRare().FNamespace.empty() && Namespaces && Entry < Namespaces->Count())
        Namespaces->Put(Entry, used->ReadRare().FNamespace);
    return used;
}

void TSourceModule::Examine() {
    OwnStep([&] {
        TSourceModuleList& list = FModules;
        const TFailureWitness witness(list, *this);
        if (FLevel == 0) list.AllowedList().Clear();
        bool parsed = false;
        if (ShouldParse()) {
            std::string found;
            bool ok = LocateFile(found);
            if (FSkipped) return;
            // A unit the run left out is one outside it, neither looked for
            // further nor missed.
            if (ok && FLevel > 0 && FRun.LeftOutFiles.Holds(found)) {
                ok = false;
                FRefusedByExclusion = true;
                FLeftOutPath = found;
            }
            TModIndex other = -1;
            if (list.PathAlreadyExamined(found, other)) {
                FModuleIndex = other;
                RefuseHalfRead(false);
            } else if (!ok) {
                // A folder with the unit file's name is there: said, not taken
                // for nothing.
                const std::string folder =
                    FRefusedByExclusion ? std::string() : IncludedFolder(FPath.empty() ? FName + ".pas" : FPath, *FMainFileDir);
                Rare().FFilesNotFound.push_back({FName, -1, {}, 0, FRefusedByExclusion,
                                          folder.empty() ? TMissingKind::Unit : TMissingKind::UnitFolder, folder});
                // Nothing to parse: a program may name thousands of units that
                // are nowhere, each a module of its own, with nothing to list.
                DropParser();
                FUses.reset();
                // Nor does it look for anything else or declare anything.
                FInterfacedIds.reset();
                FSearch.reset();
            } else {
                parsed = true;
                Files().FSourcePaths.push_back(found);
                if (!FIsSystem) list.NoteFirstSourcePath(found, FModuleIndex);
                Files().FSourceLineCounts.push_back(0);
                Files().FSourceAges.push_back(0);
                Files().FSourceSizes.push_back(0);
                ++FNumFiles;
                CurrLine = 0;
                DecideReported();
                if (FCodeParser) FCodeParser->SetReported(FReported);
                if (FDirHandler != nullptr) FDirHandler->SetReported(FReported);
                LoadSourceFile(found, false);
                Lines().ConcludeAdding();
                // An empty main file is no program; an empty used unit has
                // nothing to parse and holds nothing.
                if (ReadLines().Count() == 0 && FModuleIndex == 0)
                    throw EOwnHandledError("Error loading module " + FName + " from " + found + ": the file is empty.");
                FParserTextValid = false;
                // Include files named only inside comments were never needed.
                const TCodeLines& status = ReadLines();
                const auto dropCommented = [&status](std::vector<TFileNotFound>& Entries) {
                    for (int i = static_cast<int>(Entries.size()) - 1; i >= 0; --i) {
                        const int line = Entries[static_cast<size_t>(i)].Line;
                        if (line < 0 || line >= status.StatusCount()) continue;
                        const TCodeLineStatus s = status.Status(line);
                        if (s == stCommentAsterisk || s == stCommentCurly || s == stCommentSlash)
                            Entries.erase(Entries.begin() + i);
                    }
                };
                if (FRare) dropCommented(FRare->FFilesNotFound);
                std::vector<std::string> NoPaths;
                if (FFiles && FFiles->FRare) dropCommented(FFiles->FRare->FSelfIncludes);
                // Names with a control character (a line break in a folder's
                // name) are shown escaped, as every message shows them: the
                // warning stays one line.
                const auto where = [](const TFileNotFound& E) {
                    return " (line " + std::to_string(E.NamedAtLine) + " of " + ControlCharsAsHex(E.NamedIn) + ")";
                };
                // A directive in a branch that conditional compilation leaves
                // out asks for no file: the compiler would not look for it.
                const auto active = [&status](const TFileNotFound& E) {
                    return E.Line < 0 || E.Line >= status.StatusCount() || status.Status(E.Line) != stInvalid;
                };
                for (const TFileNotFound& e : ReadRare().FFilesNotFound)
                    if (e.Line >= 0 && !e.Excluded && active(e)) {
                        // A folder of that name is there: said, not taken for nothing.
                        const std::string name = ControlCharsAsHex(e.Name);
                        Files().Rare().FWarnings.push_back(e.Folder.empty() ? "Include file not found: " + name + where(e)
                                                                     : "Include file " + name + where(e) +
                                                                           " is a folder, not a file: " +
                                                                           ControlCharsAsHex(e.Folder));
                        Files().Rare().FWarningFiles.push_back(e.Name);
                        Files().Rare().FWarningKinds.push_back(e.Folder.empty() ? TMissingKind::Include
                                                                         : TMissingKind::IncludeFolder);
                    }
                for (const TFileNotFound& e : ReadFiles().ReadRare().FSelfIncludes)
                    if (active(e)) {
                        Files().Rare().FWarnings.push_back("Include file includes itself, nothing inserted: " +
                                                    ControlCharsAsHex(e.Name) + where(e));
                        Files().Rare().FWarningFiles.emplace_back();
                        Files().Rare().FWarningKinds.push_back(TMissingKind::Include);
                    }
                for (std::string& extra : FFiles && FFiles->FRare ? FFiles->FRare->FExtraPaths : NoPaths) {
                    std::string path;
                    bool excluded = false;
                    if (FindFile(extra, *FMainFileDir, path, false, false, excluded))
                        extra = path;
                }
            }
        }
        if (parsed) {
            CurrLine = 0;
            std::optional<TChainEntry> waiting(std::in_place, list.InterfaceChain(), this);
            ParseIntfUses();
            const bool mainAndRef = FRun.FilesParsed == TFilesParsed::fpOnlyMainFileAndRef;
            bool implUsesEarly = false;
            if (!IsProgramLike() && FModuleIndex == 0 && mainAndRef) {
                ParseImplUses();
                implUsesEarly = true;
            }
            // The units used are examined first, each with the units it uses:
            // a chain of them waits for its last, and none needs its text till then.
            if (Uses().UsesIntf->Count() > 0) ReleaseParserText();
            for (int i = 0; i < Uses().UsesIntf->Count(); ++i) {
                const auto examineUsed = [&] {
                    bool created = false;
                    TSourceModule* used =
                        UsedModule(Uses().UsesIntf, Uses().UsesIntfLines, Uses().UsesIntfNamespaces, i, created);
                    if (!created && used->FCodeLoaded) {
                        // Two units naming each other are reported as the one whose
                        // interface is parsed first reports them (the unit it uses
                        // first); a longer cycle names the unit it closes on. (A
                        // lookup by name would miss a unit renamed by its namespace.)
                        if (!used->FIntfDone && list.InInterfaceChain(used)) {
                            if (InterfaceNames(list, *used, *this)) CircularReference(*this, *used);
                            CircularReference(*used, *this);
                        }
                        used->ParseIntfUses();
                        used->ParseInterfacePart();
                    }
                };
                // A library folder's program reads each of its units past the
                // failures of those before, to find all it cannot read at once.
                if (FLevel == 0 && FRun.ReadsPastUnreadUnits)
                    ReadPast(examineUsed);
                else
                    examineUsed();
            }
            // A parse that read past a failure ends with it: its model holds
            // units read half-way, and the next parse is made without them.
            if (FLevel == 0 && list.PassedOverAtMain()) list.RethrowFirstPassedOver();
            ParseInterfacePart();
            waiting.reset();
            if (FIntfDone) {
                const TChainEntry implementation(list.InterfaceChain(), nullptr);
                for (int i = 0; i < Uses().UsesIntf->Count(); ++i) {
                    const int k = list.IndexOf(Uses().UsesIntf->Get(i));
                    TSourceModule* used = k >= 0 ? list.GetSrcModule(k) : nullptr;
                    if (used == nullptr || !used->FCodeLoaded || !used->FIntfDone || used->FImplDone) continue;
                    used->ParseImplUses();
                    used->ParseImplementationPart();
                    used->ReleaseParserEarly();
                }
                if (!implUsesEarly) ParseImplUses();
                for (int i = 0; i < Uses().UsesImpl->Count(); ++i) {
                    bool created = false;
                    TSourceModule* used = UsedModule(Uses().UsesImpl, nullptr, Uses().UsesImplNamespaces, i, created);
                    if (Uses().UsesImplLines && i < Uses().UsesImplLines->Count())
                        Uses().UsesImplLines->PutObject(i, Uses().UsesImpl->GetObject(i));
                    if (created || !used->FCodeLoaded) continue;
                    used->ParseIntfUses();
                    used->ParseInterfacePart();
                    used->ParseImplUses();
                    used->ParseImplementationPart();
                    used->ReleaseParserEarly();
                }
                ParseImplementationPart();
                ReleaseParserEarly();
                Counter(0, 0);
            }
            if (FRun.Compiler != TCompilerVersion::BP7 && FFormUsed &&
                FRun.FilesParsedMode == TSourceDfmMode::fpFormAndCode && !IsProgramLike()) {
                std::string formPath;
                bool excluded = false;
                const std::string wanted = ChangeFileExt(ReadFiles().FSourcePaths[0], ReadFiles().ReadRare().FFormExtension);
                if (FindFile(wanted, *FMainFileDir, formPath, false, false, excluded)) {
                    Files().Rare().FFormPath = formPath;
                    CurrLine = 0;
                    LoadFormFile(ReadFiles().ReadRare().FFormPath);
                    CurrLine = 0;
                    Caption("Parsing form file: ", ExtractFileName(ReadFiles().ReadRare().FFormPath));
                    Counter(0, 0);
                    ParseForm();
                } else {
                    Files().Rare().FFormPath = formPath.empty() ? wanted : formPath;
                    // A folder of the form file's name: said, not taken for nothing.
                    const std::string folder = excluded ? std::string() : IncludedFolder(wanted, *FMainFileDir);
                    Rare().FFilesNotFound.push_back({ExtractFileName(ReadFiles().ReadRare().FFormPath), -1, {}, 0, false,
                                              folder.empty() ? TMissingKind::Form : TMissingKind::FormFolder, folder});
                }
            }
        }
        if (FIntfDone && FImplDone && !FFormLoaded) ReleaseParseOnly();
    });
}

void TSourceModule::BecomeLeftOut(const std::string& Path) {
    DropParser();
    FCodeLoaded = false;
    FRefusedByExclusion = true;
    FLeftOutPath = Path;
    FReported = false;
    // Its files, and the include files they missed, are none of the run's.
    FFiles.reset();
    FNumFiles = 0;
    FUses.reset();
    FInterfacedIds.reset();
    FSearch.reset();
    FParse.reset();
    Rare().FFilesNotFound.clear();
    Rare().FFilesNotFound.push_back({FName, -1, {}, 0, true, TMissingKind::Unit, {}});
}

void TSourceModule::ReleaseParseOnly() {
    DropParser();
    FSearch.reset();
    FParse.reset();
    if (FUses) {
        CompactUses(*FUses);
        FModules.ShareUses(true, FUses->UsesIntf, FUses->UsesIntfNamespaces, FUses->StatusUsesIntf);
        FModules.ShareUses(false, FUses->UsesImpl, FUses->UsesImplNamespaces, FUses->StatusUsesImpl);
    }
}

void TSourceModule::DropParser() {
    if (FCodeParser) {
        // Kept only where it is not the module's name, as it mostly is.
        if (std::string parsed = FCodeParser->ModuleName(); parsed != FName || !ReadRare().FParsedName.empty())
            Rare().FParsedName = std::move(parsed);
    }
    FCodeParser.reset();  // and with it the text it was given
    FParserTextValid = false;
}

void TSourceModule::ReleaseParserEarly() {
    if (FCodeParser) FCodeParser->ReleaseEarly();
}

void TSourceModule::AfterAllParsing() {
    if (!FIsSystem && FAllSourceObjects) {
        if (FReported && !ReadFiles().FSourcePaths.empty())
            FAllSourceObjects->RenameKey(FName, ReadFiles().FSourcePaths[0]);
        else if (!FReported)
            FAllSourceObjects->DeleteCodeModule(FName);
    }
    ReleaseParseOnly();
    FInterfacedIds.reset();
}

void TSourceModule::CompactUses(TModuleUsesLists& Own) {
    // The lines of the names served the parse alone, and an empty list reads
    // as the one of a module not found: a unit that uses nothing but System
    // held eight lists, some 650 bytes, at the run's peak.
    const TModuleUsesLists& none = Uses(nullptr);
    Own.UsesIntfLines = none.UsesIntfLines;
    Own.UsesImplLines = none.UsesImplLines;
    if (Own.UsesIntf->Count() == 0 && !Own.StatusUsesIntf->AnyItems() && Own.UsesIntfNamespaces->Count() == 0) {
        Own.UsesIntf = none.UsesIntf;
        Own.StatusUsesIntf = none.StatusUsesIntf;
        Own.UsesIntfNamespaces = none.UsesIntfNamespaces;
    }
    if (Own.UsesImpl->Count() == 0 && !Own.StatusUsesImpl->AnyItems() && Own.UsesImplNamespaces->Count() == 0) {
        Own.UsesImpl = none.UsesImpl;
        Own.StatusUsesImpl = none.StatusUsesImpl;
        Own.UsesImplNamespaces = none.UsesImplNamespaces;
    }
}

}  // namespace orl
