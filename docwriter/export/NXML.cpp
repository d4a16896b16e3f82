/*
 * Writes a project's analysis as one XML tree, with general settings, to-do items, modules and
 * then the identifier families inside a single Items element. WriteXmlExport drives the run
 * through one TXmlExport, which reads the code handler's lists and sends its output to the stream
 * writer. Along the way the shared id table gives elements their ids, and linked elements are
 * added to the document list, which is shuffled once the records are done. Ids depend on who asks
 * first, so the order of the writing steps is part of the result. The date helpers before the
 * class methods keep one locale per thread, apart from the process locale.
 */
#include "docwriter/export/NXML.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <random>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PSourceTodo.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/export/NXML_Export.h"
#include "foundation/GString.h"
#include "foundation/TextEncoding.h"
#include "foundation/ThreadObject.h"
#include "foundation/Virelan.AppInfo.h"
#include "foundation/Virelan.FolderUtils.h"
#include "model/PCodElem.h"
#include "source/PNamspac.h"
#include "source/PredefinedSymbols.h"

namespace orl {

namespace {

const char* Bool01(bool value) { return value ? "1" : "0"; }

// The module index a uses-list entry carries as its object.
TModIndex UsedModuleIndex(void* obj) { return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(obj)); }

}  // namespace

// An empty variable counts as unset: with LC_ALL="" and LANG=de_DE.UTF-8 the result is
// de_DE.UTF-8. With none of the three set, the C locale is named.
std::string UserTimeLocaleName() {
    // The order in which POSIX picks a category's locale.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

namespace {

// Owns one locale handle together with the name it was asked for. Copying is deleted because two
// copies would free the same handle.
struct TLocaleCache {
    std::string Name;
    locale_t Loc = static_cast<locale_t>(nullptr);
    TLocaleCache() = default;
    TLocaleCache(const TLocaleCache&) = delete;
    TLocaleCache& operator=(const TLocaleCache&) = delete;
    ~TLocaleCache() {
        if (Loc != static_cast<locale_t>(nullptr)) freelocale(Loc);
    }
};
TThreadObject<TLocaleCache> LocaleCaches;

}  // namespace

std::string FormatLocalDateTime(const std::tm& local, const std::string& localeName) {
    // Date format and character set of one locale; the process locale is
    // left alone, so runs on other threads are not disturbed. Made once per
    // thread and locale name (the export writes a date per source file), or
    // for this date alone when there is no memory to keep it.
    TLocaleCache* cache = LocaleCaches.Get();
    TLocaleCache once;
    if (cache == nullptr) cache = &once;
    // Both parts must match for reuse. Name keeps the locale asked for even when the C fallback
    // below was taken, so an unknown locale is not looked up again for each date.
    if (cache->Loc == static_cast<locale_t>(nullptr) || cache->Name != localeName) {
        if (cache->Loc != static_cast<locale_t>(nullptr)) freelocale(cache->Loc);
        // LC_TIME supplies the formats and names, LC_CTYPE the character set that is read through
        // CODESET further down. Without the second mask the bytes could not be converted
        // correctly.
        cache->Loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
        if (cache->Loc == static_cast<locale_t>(nullptr))
            cache->Loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        cache->Name = localeName;
    }
    const locale_t loc = cache->Loc;
    // Reached with a null handle only when even the C locale could not be made. The cached handle
    // stays null, so the next call tries again.
    if (loc == static_cast<locale_t>(nullptr)) return {};
    std::string format = nl_langinfo_l(D_FMT, loc);
    // A time of exactly 00:00:00 is written as a date alone; 00:00:01 already brings the time
    // part.
    if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0) {
        format += ' ';
        format += nl_langinfo_l(T_FMT, loc);
    }
    char text[256];
    // strftime_l returns 0 when the text does not fit the buffer and leaves its content
    // unspecified. Building the string from the length then gives an empty text instead of reading
    // that content.
    const std::size_t length = strftime_l(text, sizeof text, format.c_str(), &local, loc);
    const std::string codeset = nl_langinfo_l(CODESET, loc);
    std::string result(text, length);
    // Text that is plain ASCII is valid UTF-8 in any case, so most numeric dates from an older
    // character set leave here without a conversion.
    if (IsValidUtf8(result) || codeset == "UTF-8") return result;
    // A locale in another character set: its names of the day halves and
    // such are turned into UTF-8.
    std::string converted;
    if (iconv_t cd = iconv_open("UTF-8", codeset.c_str()); cd != reinterpret_cast<iconv_t>(-1)) {
        char out[1024];
        char* in = result.data();
        std::size_t inLeft = result.size();
        char* to = out;
        std::size_t outLeft = sizeof out;
        // The output is taken only when the whole input was converted. After an error or a
        // leftover, converted stays empty and the fallback after this block handles the original
        // bytes.
        if (iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0)
            converted.assign(out, to);
        iconv_close(cd);
    }
    if (converted.empty()) AppendUtf8Checked(converted, result);
    return converted;
}

// localtime_r fills a caller's struct, whereas localtime shares one static struct between threads.
// The locale name is read from the environment on each call; only the locale made from it is
// cached.
std::string FormatXmlDateTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return FormatLocalDateTime(local, UserTimeLocaleName());
}

TXmlExport::TXmlExport(TCodeHandler& codeHandler, TXmlStreamWriter& writer, TDocumentList& documentList,
                       TElementIds& ids, const TQsProjectOptions& options)
    : FCodeHandler(codeHandler),
      FWriter(writer),
      FDocumentList(documentList),
      FIds(ids),
      FOptions(options),
      FAllIds(codeHandler.Globals().AllIds()),
      FModules(codeHandler.SrcModules()),
      FModuleComments(MakeCommentOptions(options, true)),
      FElementComments(MakeCommentOptions(options, false)) {
    // A negative count would turn into a huge size in the casts below. The flag and id tables get
    // their length here, so a module index beyond it later counts as not reported and has the id
    // "0".
    const int count = std::max(FModules.Count(), 0);
    FModuleReported.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) FModuleReported[static_cast<std::size_t>(i)] = FModules.ModuleIsReported(i) ? 1 : 0;
    FModIds.resize(static_cast<std::size_t>(count));
}

void TXmlExport::Caption(const std::string& header) {
    const TUpdateCaptionProc& proc = FCodeHandler.Globals().UpdateCaptionProc;
    if (proc) proc(header, std::string());
}

// Accepts null, so callers can pass the result of ModuleElementOf without a check of their own.
bool TXmlExport::Reported(const TAbsElement* e) const {
    // The driver's report test, with the modules' flags read once per export.
    if (e == nullptr || !e->Declared() || e->PreDefined()) return false;
    const TModIndex index = e->ModuleIndex();
    if (index < 0 || index >= static_cast<TModIndex>(FModuleReported.size())) return false;
    return FModuleReported[static_cast<std::size_t>(index)] != 0;
}

bool TXmlExport::Documented(const TAbsElement* e) const {
    return Reported(e) && !IsGenericCopy(e) && !IsSignatureRoutine(e);
}

TIdText TXmlExport::IdOf(const TAbsElement* e) { return FIds.IdOf(e); }

// Joins name and id with a semicolon: the name Foo with the id 12 gives "Foo;12". NameView is
// handed FName as a buffer, so FName must not be reused before the name has been appended.
std::string TXmlExport::Entry(const TAbsElement* e) {
    const std::string_view name = e->NameView(FName);
    const TIdText id = IdOf(e);
    std::string entry;
    entry.reserve(name.size() + 1 + id.size());
    entry.append(name).append(1, ';').append(id);
    return entry;
}

// Finds a module's element on first request and remembers it. Returns null for an index out of
// range or a module without such an element.
const TAbsElement* TXmlExport::ModuleElementOf(TModIndex index) {
    if (index < 0 || index >= FModules.Count()) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (i >= FModuleElements.size()) {
        FModuleElements.resize(static_cast<std::size_t>(FModules.Count()), nullptr);
        // Null is a valid answer, so a separate flag tells "searched and not found" from "not
        // searched yet". Both tables must keep the same length, because one bounds check serves
        // them both.
        FModuleElementKnown.resize(FModuleElements.size(), false);
    }
    if (!FModuleElementKnown[i]) {
        const TSourceModule* m = FModules.GetSrcModule(index);
        FModuleElements[i] = m != nullptr ? FindModuleNamedElement(*m, *FAllIds.ModulesList) : nullptr;
        FModuleElementKnown[i] = true;
    }
    return FModuleElements[i];
}

// Returns a reference into FModIds, which stays valid because the table is sized in the
// constructor and not resized here. The first request for a module may also be the one that gives
// it its id.
const std::string& TXmlExport::ModIdOf(TModIndex index) {
    static const std::string None = "0";
    if (index < 0 || index >= static_cast<TModIndex>(FModIds.size())) return None;
    // A copy: the ids' own texts move as their table grows.
    std::string& id = FModIds[static_cast<std::size_t>(index)];
    // Empty means not asked yet. A module without an element stores "0", which is not empty, so it
    // is not searched for again.
    if (id.empty()) {
        const TAbsElement* m = ModuleElementOf(index);
        id = m != nullptr ? IdOf(m) : None;
    }
    return id;
}

// --- General ------------------------------------------------------------------

void TXmlExport::WriteDelimitedList(const std::string& text, const char* listName) {
    // The list element is opened before the text is looked at, so it appears in the output even
    // when there are no items.
    FWriter.BeginElement(listName);
    for (const std::string& item : GetAllNthDelimitedItems(text, ';')) FWriter.AddElement("Item", item);
    FWriter.EndElement();
}

void TXmlExport::WriteGeneral(const std::string& projectName, const std::string& projectPath,
                              const std::string& sourceName, const std::string& sourcePath,
                              const std::string& outputFolder, const std::string& libraryFolder) {
    const TAnalysisGlobals& g = FCodeHandler.Globals();
    const TQsProjectOptions& o = FOptions;
    TXmlStreamWriter& w = FWriter;

    w.BeginElement("General");
    w.AddElement("AppName", "Ortolane");
    w.AddElement("AppVersion", GetFileVersionText());
    w.AddElement("DateTime", FormatXmlDateTime(std::time(nullptr)));
    w.AddElement("ProjectName", projectName);
    w.AddElement("ProjectPath", projectPath);
    w.AddElement("DirectSourceName", sourceName);
    w.AddElement("DirectSourcePath", sourcePath);
    // A library's folder in place of the program it was read through.
    if (libraryFolder.empty()) w.AddElement("MainPath", FCodeHandler.MainPath());
    else w.AddElement("LibraryFolder", libraryFolder);
    w.AddElement("OutputFolder", outputFolder);
    w.AddElement("DefaultTemplates", Bool01(o.UseDefaultTemplates));
    w.AddElement("TemplatesFolder", o.UseDefaultTemplates
                                        ? GetDocumentsSubFolder("Virelan", "Ortolane", "Templates\\Default\\")
                                        : o.TemplatesDir);
    // Unlike the delimited lists, this element is left out altogether when default templates are
    // used or no primary templates are named.
    if (!o.UseDefaultTemplates && !o.PrimaryTemplates.empty()) {
        w.BeginElement("PrimaryTemplates");
        for (const std::string& t : o.PrimaryTemplates) w.AddElement("Item", t);
        w.EndElement();
    }
    w.AddElement("Compiler", GetCompilerVersionName(g.Compiler));
    w.AddElement("Description", o.Description);
    w.AddElement("FilesParsedMode", GetSourceDfmModeName(g.FilesParsedMode));
    w.AddElement("FilesParsed", GetFilesParsedName(g.FilesParsed));
    WriteDelimitedList(g.SearchDirs, "SearchFolders");
    std::string excludedSearch;
    for (int i = 0; i < g.ExcludedSearchDirs->Count(); ++i) {
        // The separator depends on the position, not on whether text is already there: "a" and "b"
        // give "a;b", and an empty first entry still leaves its semicolon.
        if (i > 0) excludedSearch += ';';
        excludedSearch += g.ExcludedSearchDirs->SL().Get(i);
    }
    WriteDelimitedList(SearchFoldersText(excludedSearch), "ExcludedSearchFolders");
    WriteDelimitedList(g.ExcludedFiles, "ExcludedFiles");
    WriteDelimitedList(FCodeHandler.GlobUnitAliases(), "UnitAliases");

    w.BeginElement("Predefined");
    std::vector<std::string> symbols;
    AddPredefinedSymbols(g.Compiler, symbols);
    for (const std::string& s : symbols) w.AddElement("Item", s);
    const std::string& defines = FCodeHandler.GlobDefines();
    // This symbol depends on the project's own defines as well as on the compiler, so it is tested
    // apart from the predefined ones and not at all when there are no defines.
    if (!defines.empty() && NeedsMsdosSymbol(g.Compiler, SplitDelimitedItems(defines, ';')))
        w.AddElement("Item", "MSDOS");
    w.EndElement();

    WriteDelimitedList(defines, "Directives");
    WriteDelimitedList(SearchFoldersText(FCodeHandler.ExcludedReportDirs()), "ExcludedFolders");
    if (IsDotNetTarget(g.Compiler)) {
        TNamespaceHandler* ns = g.NamespaceHandler.Get();
        std::string optionNamespaces;
        // Without a namespace handler both namespace elements are still written, just empty. For
        // targets other than .NET neither appears.
        if (ns != nullptr) {
            const TStringList& list = ns->OptionsNamespaces();
            for (int i = 0; i < list.Count(); ++i) {
                if (i > 0) optionNamespaces += ';';
                optionNamespaces += list.Get(i);
            }
        }
        WriteDelimitedList(optionNamespaces, "NameSpaces");
        w.BeginElement("DefaultNameSpaces");
        if (ns != nullptr) {
            const TStringList& list = ns->ProjectDefaultNamespaces();
            for (int i = 0; i < list.Count(); ++i) w.AddElement("Item", list.Get(i));
        }
        w.EndElement();
    }
    w.AddElement("IncludeSourceCode", Bool01(o.IncludeSourceCode));
    w.AddElement("IncludeJS", Bool01(o.IncludeJS));
    w.AddElement("XMLComments", Bool01(o.CommentsCollectMode == TCommentCollectMode::cmTags));
    w.EndElement();
}

// --- Modules and TODO items ------------------------------------------------

void TXmlExport::WriteTodos(TSourceTodoHandler& todos, const TAbsElement* module) {
    // A null module stands for the project-wide items, which are filed under index -1.
    const int index = module != nullptr ? module->ModuleIndex() : -1;
    if (todos.GetNumItemsForModule(index) == 0) return;
    FWriter.BeginElement(module != nullptr ? "Todos" : "GlobalTodos");
    // GetNext receives only the index, so the position of the walk is kept in the handler.
    // Starting another walk on it inside this loop could disturb this one.
    for (const TSourceTodoItem* t = todos.GetFirst(index); t != nullptr; t = todos.GetNext(index)) {
        FAttr = "done=\"";
        FAttr += Bool01(t->Done);
        FAttr += '"';
        if (module != nullptr) {
            FAttr += " modid=\"";
            FAttr += IdOf(module);
            FAttr += "\" line=\"";
            char line[16];
            // LineIndex counts from 0 and the output from 1, so index 41 is written as line="42".
            // to_chars adds no terminating zero; its end pointer bounds the append.
            FAttr.append(line, std::to_chars(line, line + sizeof line, t->LineIndex + 1).ptr);
            FAttr += '"';
        }
        FWriter.BeginElement("Todo", FAttr);
        FWriter.AddElement("Text", t->Text);
        // Priority 0 means none was given, so the element is omitted.
        if (t->Priority != 0) FWriter.AddElement("Priority", std::to_string(t->Priority));
        FWriter.AddElement("Owner", t->Owner);
        FWriter.AddElement("Category", t->Category);
        FWriter.EndElement();
    }
    FWriter.EndElement();
}

// Needs a non-null module. Names from the interface uses list come first, then those of the
// implementation; a module found in both lists is written twice, once with each interface flag.
void TXmlExport::WriteUsed(const TAbsElement* module) {
    const TSourceModule* src = FModules.GetSrcModule(module->ModuleIndex());
    if (src == nullptr) return;
    std::vector<std::pair<const TAbsElement*, bool>> used;
    for (const bool intf : {true, false}) {
        const IAutoStringList& names = intf ? src->UsesIntf() : src->UsesImpl();
        for (int i = 0; i < names->Count(); ++i) {
            const TAbsElement* m = ModuleElementOf(UsedModuleIndex(names->GetObject(i)));
            if (Reported(m)) used.emplace_back(m, intf);
        }
    }
    // References are gathered before anything is written, so that a module whose used units are
    // all unreported gets no empty Used element.
    if (used.empty()) return;
    FWriter.BeginElement("Used");
    for (const auto& [m, intf] : used) {
        WriteItemRef(m, intf ? " interface=\"1\"" : " interface=\"0\"");
        // Being used is enough to enter the document list, and nothing here checks for repeats, so
        // a unit used by three modules is added three times.
        FDocumentList.push_back(const_cast<TAbsElement*>(m));
    }
    FWriter.EndElement();
}

void TXmlExport::WriteModules(TSourceTodoHandler& todos, std::string& mainModuleEntry,
                              std::vector<std::string>* moduleContents) {
    for (const TAbsElement* m : FAllIds.ModulesList->Items()) {
        if (!Reported(m)) continue;
        TSourceModule* src = FModules.GetSrcModule(m->ModuleIndex());
        // Opens the record that the EndElement at the end of the loop body closes. Everything
        // between them, including the used units and to-do items, nests in this record.
        BeginItem(m);
        if (moduleContents != nullptr) moduleContents->push_back(Entry(m));
        FWriter.AddElement("Name", m->NameView(FName));
        WriteDirectives(m);
        if (src != nullptr) {
            // The caller's string stays untouched when no reported module is the main file; if
            // several were, the last would win.
            if (src->MainFile()) mainModuleEntry = Entry(m);
            // Must come before the ages and sizes are read below. Negative values are skipped, so
            // Modified or Size is then missing, while a size of 0 is still written.
            src->LoadAgeSize();
            if (!src->SourcePaths().empty()) FWriter.AddElement("Path", src->SourcePaths()[0]);
            if (!src->SourceAges().empty() && src->SourceAges()[0] >= 0)
                FWriter.AddElement("Modified", FormatXmlDateTime(static_cast<std::time_t>(src->SourceAges()[0])));
            if (!src->SourceSizes().empty() && src->SourceSizes()[0] >= 0)
                FWriter.AddElement("Size", std::to_string(src->SourceSizes()[0]));
        }
        // The flags taken from src are written as 0 when there is no source module, so the
        // elements are present in each record.
        FWriter.AddElement("MainFile", Bool01(src != nullptr && src->MainFile()));
        FWriter.AddElement("HasMain", Bool01(ModuleHasMainBlock(FCodeHandler.Globals(), m)));
        FWriter.AddElement("IsForm", Bool01(src != nullptr && src->FormUsed()));
        FWriter.AddElement("HasIni", Bool01(ModuleHasInitialization(FCodeHandler.Globals(), m)));
        FWriter.AddElement("HasFin", Bool01(ModuleHasFinalization(FCodeHandler.Globals(), m)));
        WriteUsed(m);
        WriteTodos(todos, m);
        WriteInfo(m);
        FWriter.EndElement();
    }
}

// --- The run ------------------------------------------------------------------

void WriteXmlExport(TCodeHandler& codeHandler, TXmlStreamWriter& writer, const TXmlExportSettings& settings,
                    TXmlExportResult& result) {
    const TQsProjectOptions& options = settings.Options;
    TDocumentList& documentList = result.Documents;
    TElementIds& ids = result.Ids;
    // A null pointer tells the writing methods not to collect contents entries.
    std::vector<std::string>* moduleContents = settings.CollectContents ? &result.ModuleContents : nullptr;
    std::vector<std::string>* typeContents = settings.CollectContents ? &result.TypeContents : nullptr;
    TXmlExport x(codeHandler, writer, documentList, ids, options);
    {
        TSourceTodoHandler todos(codeHandler.MainPath(), options.TodosUpperFirst);
        TSourceModuleList& modules = codeHandler.SrcModules();
        for (int i = 0; i < modules.Count(); ++i) {
            const TSourceModule* m = modules.GetSrcModule(i);
            // Modules without loaded code have no text to search for to-do items. Index i files
            // the items under the same number that WriteTodos later takes from the module's
            // element.
            if (m == nullptr || !m->CodeLoaded()) continue;
            TStringList lines;
            m->GetTodosForModule(lines);
            todos.AddModuleTodos(i, lines);
        }
        writer.BeginElement("Items");
        x.WriteGeneral(settings.ProjectName, settings.ProjectPath, settings.SourceName, settings.SourcePath,
                       settings.OutputFolder, settings.LibraryFolder);
        x.Caption("Creating XML for todo items");
        x.WriteTodos(todos, nullptr);
        x.Caption("Creating XML for modules");
        x.WriteModules(todos, result.MainModuleEntry, moduleContents);
    }
    const TIdentifierLists& l = codeHandler.Globals().AllIds();
    // Keep the sequence of these calls: it sets the order of the records and can decide which
    // element gets its id first.
    x.WriteFamily(*l.ConstructorsList, "constructors", false);
    x.WriteFamily(*l.DestructorsList, "destructors", false);
    x.WriteFamily(*l.StrucFuncsList, "structure functions", false);
    x.WriteFamily(*l.StrucProcsList, "structure procedures", false);
    x.WriteFamily(*l.FieldsList, "fields", false);
    x.WriteFamily(*l.PropsList, "properties", false);
    x.WriteFamily(*l.OperatorsList, "operators", false);
    x.WriteFamily(*l.FuncsList, "functions", true);
    x.WriteFamily(*l.ProcsList, "procedures", true);
    x.WriteFamily(*l.ModuleBlocksList, "code blocks", false);
    x.WriteFamily(*l.ConstsList, "constants", false);
    x.WriteFamily(*l.VarsList, "variables", false);
    x.WriteTypes(*l.TypesList, typeContents);
    writer.EndElement();

    // Fisher-Yates with a fixed seed; the engine's output is standardised,
    // so every platform gives the same order.
    std::mt19937 random(DocumentListShuffleSeed);
    // The test runs before the decrement, so three entries are visited as i = 2 and i = 1, and a
    // list with none or one is left alone.
    for (std::size_t i = documentList.size(); i-- > 1;) {
        // The plain remainder is deliberate in effect: the results of
        // std::uniform_int_distribution may differ between standard libraries, while the engine's
        // raw numbers do not. j lies between 0 and i, so an entry may stay in place.
        const std::size_t j = random() % (i + 1);
        std::swap(documentList[i], documentList[j]);
    }

    // Optional callback. It runs when the XML tree is closed and the document list has its final
    // order, but before the remaining ids below are handed out.
    if (settings.RecordsWritten) settings.RecordsWritten();
    // Elements that documents link to without a record of their own (local
    // names, parameters, predefined ones) get their ids now, in the fixed
    // order of the identifier lists: the documents are made on several
    // threads, and ids handed out in link order would differ between runs.
    for (int i = 0; i < TIdentifierLists::Count; ++i)
        for (const TAbsElement* e : l.List(i)->Items())
            if (e != nullptr) ids.IdOf(e);
}

}  // namespace orl
