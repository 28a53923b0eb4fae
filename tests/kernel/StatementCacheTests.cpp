// The registry's kept statements, on a database of their own in memory.
#include "platform/kernel/SqliteStatement.h"

#include <gtest/gtest.h>

#include <optional>

using wince::kernel::SqliteStatement;
using wince::kernel::StatementCache;

namespace {

constexpr char countingQuery[] = "SELECT column1 FROM (VALUES (1), (2), (3)) WHERE column1 >= ?";
constexpr char boundValue[] = "SELECT ?";

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &database), SQLITE_OK);
        cache.emplace(database);
    }
    void TearDown() override {
        cache.reset();
        sqlite3_close(database);
    }

    sqlite3* database = nullptr;
    std::optional<StatementCache> cache;
};

// Asked for again while the first is still being read, the query gets a statement of its own:
// stepping or binding one must not move the other.
TEST_F(StatementCacheTest, AQueryStillInUseGetsASecondStatement) {
    SqliteStatement first = cache->get(boundValue);
    first.bind(1, int64_t(1));
    ASSERT_EQ(first.step(), SQLITE_ROW);
    SqliteStatement second = cache->get(boundValue);
    second.bind(1, int64_t(2));
    ASSERT_EQ(second.step(), SQLITE_ROW);
    EXPECT_EQ(first.integer(0), 1);
    EXPECT_EQ(second.integer(0), 2);
    EXPECT_EQ(first.step(), SQLITE_DONE);
}

// A statement handed back is reset and loses its bindings: the next use starts at the first row
// with nothing bound, wherever the last one stopped.
TEST_F(StatementCacheTest, AStatementHandedBackStartsAfresh) {
    {
        SqliteStatement counting = cache->get(countingQuery);
        counting.bind(1, int64_t(2));
        ASSERT_EQ(counting.step(), SQLITE_ROW);
        EXPECT_EQ(counting.integer(0), 2);
    }
    SqliteStatement again = cache->get(countingQuery);
    again.bind(1, int64_t(1));
    ASSERT_EQ(again.step(), SQLITE_ROW);
    EXPECT_EQ(again.integer(0), 1) << "kept its place in the last use's rows";
    {
        SqliteStatement bound = cache->get(boundValue);
        bound.bind(1, int64_t(9));
        ASSERT_EQ(bound.step(), SQLITE_ROW);
    }
    SqliteStatement unbound = cache->get(boundValue);
    ASSERT_EQ(unbound.step(), SQLITE_ROW);
    EXPECT_EQ(unbound.integer(0), 0) << "kept the last use's binding"; // NULL reads as 0
}

TEST_F(StatementCacheTest, AQueryThatDoesNotPrepareCarriesItsError) {
    SqliteStatement broken = cache->get("SELECT FROM nowhere");
    EXPECT_EQ(broken.status(), SQLITE_ERROR);
    EXPECT_EQ(broken.step(), SQLITE_ERROR);
}

TEST_F(StatementCacheTest, ClearingWhileAStatementIsBorrowedStopsTheProcess) {
    EXPECT_DEATH(
        {
            SqliteStatement borrowed = cache->get(boundValue);
            cache->clear();
        },
        "borrowed");
}

} // namespace
