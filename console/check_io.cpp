#include "check_io.h"

#include <cstdio>

#include "console.h"

namespace {

// The code location printed for each site: segment and offset, one row per site.
struct SiteLocation {
  IoSite site;
  unsigned short segment;
  unsigned short offset;
};
constexpr SiteLocation SiteLocations[] = {
    {IoSite::DefaultsCreate, 0x0001, 0x0110}, {IoSite::DefaultsWrite, 0x0001, 0x0124},
    {IoSite::DefaultsClose, 0x0001, 0x0138},  {IoSite::LoadOpen, 0x0001, 0x0210},
    {IoSite::LoadRead, 0x0001, 0x0224},       {IoSite::LoadClose, 0x0001, 0x0238},
    {IoSite::SaveCreate, 0x0001, 0x0310},     {IoSite::SaveWrite, 0x0001, 0x0324},
    {IoSite::SaveClose, 0x0001, 0x0338},      {IoSite::UpgradeOpen, 0x0002, 0x0110},
    {IoSite::UpgradeClose, 0x0002, 0x0124},   {IoSite::UpgradeErase, 0x0002, 0x0138},
};

}  // namespace

RuntimeErrorReport FormatRuntimeError(int errorNumber, IoSite site) {
  SiteLocation where{site, 0, 0};
  for (const SiteLocation& row : SiteLocations)
    if (row.site == site) where = row;
  RuntimeErrorReport report;
  std::snprintf(report.text, sizeof report.text, "Runtime error %03d at %04X:%04X.\r\n", errorNumber % 1000,
                where.segment, where.offset);
  return report;
}

void CheckIo(int result, IoSite site) {
  if (result == 0) return;
  EndProgram(result, FormatRuntimeError(result, site).text);
}
