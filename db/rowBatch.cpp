#include "db/rowBatch.h"

#include <algorithm>

namespace db {

namespace {

// Well below the protocol's limit of 65,535 parameters per statement.
constexpr std::size_t kParametersPerStatement = 30000;

} // namespace

void TRowBatch::Add(std::string_view table, const TRowValues& row) {
    row.CheckStorable(table);
    auto group = std::ranges::find_if(
        groups_, [&](const TGroup& each) { return each.table == table && each.columns == row.Columns(); });
    if (group == groups_.end())
        group = groups_.insert(groups_.end(), TGroup{std::string(table), row.Columns(), {}, 0});
    group->values.insert(group->values.end(), row.Values().begin(), row.Values().end());
    ++group->rows;
}

void TRowBatch::Flush() {
    std::vector<TGroup> groups;
    groups.swap(groups_);
    for (const TGroup& group : groups) {
        const std::size_t width = std::max<std::size_t>(group.columns.size(), 1);
        const std::size_t perStatement = std::max<std::size_t>(kParametersPerStatement / width, 1);
        for (std::size_t first = 0; first < group.rows; first += perStatement) {
            const std::size_t rows = std::min(perStatement, group.rows - first);
            const auto begin =
                group.values.begin() + static_cast<std::ptrdiff_t>(first * group.columns.size());
            const std::vector<TDBParam> values(
                begin, begin + static_cast<std::ptrdiff_t>(rows * group.columns.size()));
            connection_.Execute(InsertStatement(group.table, group.columns, rows), values);
        }
    }
}

} // namespace db
