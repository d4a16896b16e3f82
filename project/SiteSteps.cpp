#include "project/SiteSteps.h"

#include "foundation/Exceptions.h"

namespace orl {

// Placeholders until the writer's export and site builder are joined in.
void ExportModelXml(const TSiteRun&, const std::string&, TDocumentList&, std::string&, std::vector<std::string>*,
                    std::vector<std::string>*) {}

void BuildSiteDocuments(const TSiteRun&, TDocumentList&, std::int32_t& NumDocuments, std::uint32_t& BuildTimeMs) {
    NumDocuments = 0;
    BuildTimeMs = 0;
}

}  // namespace orl
