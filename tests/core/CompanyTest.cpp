/*
 * Checks how a Company gets its name and folder-like path, and how it and CompanyList pass through
 * JSON. A new company derives its name from the description, a stored one keeps the name it was
 * saved with, and the path follows the name in both cases. Missing values stay distinct from empty
 * ones, and a value of the wrong kind throws instead of being replaced or skipped.
 */
#include "core/Company.h"
#include "core/CompanyList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// Text that is not valid JSON gives an empty object, so a typo in a literal looks like missing
// keys rather than a parse error.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(Company, NewCompanyDerivesItsNameFromTheDescription) {
    const Company company("Acme S.r.l.", QString("acme.example:3434"), std::nullopt, true);
    EXPECT_EQ(company.name, "acme s.r.l.");
    EXPECT_EQ(company.description, "Acme S.r.l.");
    EXPECT_EQ(company.host, "acme.example:3434");
    EXPECT_FALSE(company.localHost.has_value());
    EXPECT_EQ(company.tunnel2, true);

    // The arguments after the description are host and local host; forMobile sets tunnel2 to false
    // itself, not to none.
    const Company mobile = Company::forMobile("Bar Sport", std::nullopt, QString("192.168.1.10"));
    EXPECT_EQ(mobile.name, "bar sport");
    EXPECT_EQ(mobile.tunnel2, false);
}

TEST(Company, PathKeepsOnlyAsciiWordCharactersAndWhiteSpace) {
    // Removed characters leave no substitute: dropping the & from "Caffè Rossi & C." keeps the
    // spaces on both sides, hence the double space. The result can be empty, as for "../..", so
    // callers can't count on a usable name.
    const struct {
        QString description;
        QString path;
    } cases[] = {
        {"acme s.r.l.", "acme srl"},
        {"Caffè Rossi & C.", "caff rossi  c"},
        {"Ditta_2 (Milano)", "ditta_2 milano"},
        {QString::fromUtf8("Пекарня 7"), " 7"},
        {QString::fromUtf8("Ｆｕｌｌ٣ 😀x"), " x"}, // full-width letters, Arabic digit, emoji
        {"a\tb/c\\d:e", "a\tbcde"},
        {"../..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Company::forMobile(c.description, {}, {}).path(), c.path) << c.description.toStdString();
}

TEST(Company, NamesDifferingOnlyInRemovedCharactersShareAPath) {
    // Both become "acme srl", so a path alone does not tell two companies apart.
    EXPECT_EQ(Company::forMobile("Acme S.r.l.", {}, {}).path(),
              Company::forMobile("Acme Srl", {}, {}).path());
}

TEST(Company, StoredCompanyKeepsItsStoredName) {
    const Company company = Company::fromJson(parse(
        R"({"name":"old name","description":"New Description","host":"h:1","localHost":null,"tunnel2":true})"));
    EXPECT_EQ(company.name, "old name");
    EXPECT_EQ(company.description, "New Description");
    EXPECT_EQ(company.host, "h:1");
    EXPECT_FALSE(company.localHost.has_value());
    EXPECT_EQ(company.tunnel2, true);
    // The path comes from the stored name, so editing a description does not move it.
    EXPECT_EQ(company.path(), "old name");
}

TEST(Company, JsonRoundTripWritesTheFiveKeysWithNullForNone) {
    Company company = Company::forMobile("Acme", QString("remote"), std::nullopt);
    // forMobile leaves false here, and only an unset value is written as null.
    company.tunnel2.reset();
    const QJsonObject json = company.toJson();
    EXPECT_EQ(
        json,
        parse(R"({"name":"acme","description":"Acme","host":"remote","localHost":null,"tunnel2":null})"));

    const Company back = Company::fromJson(json);
    // If a null were read back as false or as empty text, the second JSON would differ from the
    // first.
    EXPECT_EQ(back.toJson(), json);
}

TEST(Company, ValueOfTheWrongKindFailsTheRecord) {
    // The number is not converted to text, and the valid name and description do not save the
    // record.
    EXPECT_THROW(Company::fromJson(parse(R"({"name":"a","description":"A","host":5})")),
                 std::invalid_argument);
    EXPECT_THROW(Company::fromJson(parse(R"({"name":"a","description":"A","tunnel2":"yes"})")),
                 std::invalid_argument);
}

TEST(CompanyList, ObjectWithoutItemsGivesNoListAtAll) {
    // A missing key and an explicit null both mean no list, while an empty array is a list with no
    // entries.
    EXPECT_FALSE(CompanyList::fromJson(parse("{}")).items.has_value());
    EXPECT_FALSE(CompanyList::fromJson(parse(R"({"items":null})")).items.has_value());

    const auto empty = CompanyList::fromJson(parse(R"({"items":[]})"));
    ASSERT_TRUE(empty.items.has_value());
    EXPECT_TRUE(empty.items->isEmpty());
}

TEST(CompanyList, KeepsTheUsersOrderThroughJson) {
    CompanyList list;
    // Zeta comes before Alfa on purpose: sorting anywhere on the way would swap them.
    list.items = QList<Company>{Company::forMobile("Zeta", {}, {}), Company::forMobile("Alfa", {}, {})};
    const QJsonObject json = list.toJson();
    ASSERT_EQ(json.value("items").toArray().size(), 2);

    const CompanyList back = CompanyList::fromJson(json);
    ASSERT_TRUE(back.items.has_value());
    ASSERT_EQ(back.items->size(), 2);
    EXPECT_EQ(back.items->at(0).name, "zeta");
    EXPECT_EQ(back.items->at(1).name, "alfa");

    // A list that was never set is written as null, not as an empty array, which keeps the two
    // apart when read again.
    EXPECT_EQ(CompanyList{}.toJson(), parse(R"({"items":null})"));
}

TEST(CompanyList, ItemsOfTheWrongKindFailTheList) {
    EXPECT_THROW(CompanyList::fromJson(parse(R"({"items":{}})")), std::invalid_argument);
    // One bad entry fails the whole list; it is not left out.
    EXPECT_THROW(CompanyList::fromJson(parse(R"({"items":[1]})")), std::invalid_argument);
}
