/*
 * Carries a tab map to JSON and back. A finished map's rows become tabs keyed by name, toJson and
 * fromJson use the same keys, and tabStarts reads the numbers back out of those names.
 */
#include "QMCore/session/TabMapFile.h"

#include "QMCore/model/EditorTabName.h"

#include <fmt/core.h>

namespace qm {

namespace {

Result<TabMapFile::Tab> tabFromJson(const Json& json) {
    JsonFields fields(json);
    return fields.finish(TabMapFile::Tab{.tab_start = fields.required<std::int64_t>("tab_start"),
                                         .clip = fields.required<std::string>("clip"),
                                         .clip_start = fields.required<std::int64_t>("clip_start")});
}

} // namespace

TabMapFile TabMapFile::of(const TabMap& map, std::string rate, std::int64_t sampleRate) {
    TabMapFile file{.rate = std::move(rate), .sr = sampleRate, .handle = map.handle};
    // A tolerance of zero leaves the field unset, so that toJson writes no approx_samples key.
    if (map.tolerance > 0)
        file.approx_samples = map.tolerance;
    for (const TabMapRow& row : map.rows)
        file.tabs[fmt::format("Pro Tools {}", row.tab)] = {row.tabStart, row.clip, row.clipStart};
    return file;
}

Result<TabMapFile> TabMapFile::fromJson(const Json& json) {
    JsonFields fields(json);
    TabMapFile file{.rate = fields.required<std::string>("rate"),
                    .sr = fields.required<std::int64_t>("sr"),
                    .handle = fields.required<std::int64_t>("handle"),
                    .approx_samples = fields.optional<std::int64_t>("approx_samples")};
    // A bad tab ends the reading with its own error, before finish has its say on the outer
    // fields.
    for (const auto& [name, entry] : fields.required<Json::Object>("tabs")) {
        auto tab = tabFromJson(entry);
        if (!tab)
            return failWith(tab.error());
        file.tabs[name] = std::move(*tab);
    }
    return fields.finish(std::move(file));
}

Json TabMapFile::toJson() const {
    Json::Object entries;
    for (const auto& [name, tab] : tabs)
        entries.emplace_back(
            name, Json::object({{"tab_start", tab.tab_start}, {"clip", tab.clip}, {"clip_start", tab.clip_start}}));
    return Json::object({{"rate", rate}, {"sr", sr}, {"handle", handle}})
        .setIfPresent("approx_samples", approx_samples)
        .set("tabs", std::move(entries));
}

std::map<std::int64_t, std::int64_t> TabMapFile::tabStarts() const {
    std::map<std::int64_t, std::int64_t> starts;
    // Names sort as text, "Pro Tools 10" before "Pro Tools 2", while the result sorts by number.
    // When two names give the same number, the later name wins.
    for (const auto& [name, tab] : tabs)
        if (const auto number = EditorTabName::rx(name))
            starts[*number] = tab.tab_start;
    return starts;
}

} // namespace qm
