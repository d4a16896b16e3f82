/*
 * Binds the names that stylesheets call to the native functions building rows and page parts, and
 * registers them with the XSLT engine together with a factory for the state they need.
 */
#include "docwriter/site/GSiteFunctions.h"

#include <memory>
#include <mutex>

#include "docwriter/site/GSitePageParts.h"
#include "docwriter/site/GSiteRows.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

namespace orl {

namespace {

// The blocks of rows a transformation made (see TRowBlocksScope).
class TRowBlocks : public TXsltExtensions::TScope {
    // Nothing reads this member: it works by being constructed and destroyed with the scope object
    // holding it.
    TRowBlocksScope FScope;
};

}  // namespace

void AddSiteFunctions() {
    static std::once_flag Once;
    // Concurrent callers wait here until the first has finished, so each returns with the
    // functions registered; if the registration throws, the next call tries again.
    std::call_once(Once, [] {
        TXsltExtensions Site;
        // The table holds no argument counts: PageTopFunction itself checks for 2, ProjectFunction
        // for 0.
        Site.Functions = {
            {"shortdesc", ShortDescFunction},
            {"record-rows", RecordRowsFunction},
            {"index-items", IndexItemsFunction},
            {"record-blocks", RecordBlocksFunction},
            {"index-blocks", IndexBlocksFunction},
            {"contents-blocks", ContentsBlocksFunction},
            {"rows-block", RowsBlockFunction},
            {"link", LinkFunction},
            {"qlink", QualifiedLinkFunction},
            {"has-overriders", HasOverridersFunction},
            {"overrider-links", OverriderLinksFunction},
            {"refby-rows", RefByRowsFunction},
            {"has-refby", HasRefByFunction},
            {"lean", LeanFunction},
            {"facts", FactsFunction},
            {"crumbs", CrumbsFunction},
            {"qualname", QualifiedNameFunction},
            {"member-rows", MemberRowsFunction},
            {"pagetop", PageTopFunction},
            {"project", ProjectFunction},
            {"pagehead", PageHeadFunction},
            {"pagefoot", PageFootFunction},
        };
        // Each call makes a new object, owned by the caller.
        Site.Scope = []() -> std::unique_ptr<TXsltExtensions::TScope> { return std::make_unique<TRowBlocks>(); };
        AddXsltExtensions(Site);
    });
}

}  // namespace orl
