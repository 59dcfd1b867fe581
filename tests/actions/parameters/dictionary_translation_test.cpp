// Dictionary translation of a parameter value through the dispatcher and the real action
// table: the file layouts, the lookup rules, word groups, what happens without a
// translation, family tables, and the database variant over unixODBC with the SQLite
// driver registered under the name the action's connection string asks for.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>

#include "support/action_run.h"
#include "support/parameter_json.h"
#include "actions/parameters/dictionary_translation.h"
#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "system/codepage.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// Each test takes a bolt whose target parameter holds "old", writes a dictionary into the
// temporary folder and runs editParameterFromDictionary on it. value() and cells() give access to
// the model's parameters and to the rows of its family table, both for preparing the source and
// for checking the target. Since "old" and "-" are no translation in any dictionary here, an
// untouched target is easy to tell.
class DictionaryTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // Loops run SetUp once per case and look for the same messages again, so a log file left by
    // the case before must not stay.
    sys::removeFile(temp_.path() + "/zam_log - test.txt");
    zam::getSettings().showNoDebugInLog = 0;
    // Tables that were read are kept and reused between runs. Most cases write the same dict.csv
    // with other content, and without this they could get the rows of an earlier one.
    zam::freeAllTables();
    // BOLT_A has its own text in both columns, BOLT_B has none and shows the generic's, and BOLT_C
    // has only a source text. BOLT_C also carries a table of its own with BOLT_C1, for the test of
    // nested tables.
    json table = {
        {"columns", {{{"name", "DESCRIPTION"}}, {{"name", "DESCRIPTION_EN"}}}},
        {"instances",
         {{{"name", "BOLT_A"}, {"values", {{"DESCRIPTION", "Mutter"}, {"DESCRIPTION_EN", "-"}}}},
          {{"name", "BOLT_B"}, {"values", json::object()}},
          {{"name", "BOLT_C"},
           {"values", {{"DESCRIPTION", "Scheibe"}}},
           {"familyTable",
            {{"columns", {{{"name", "DESCRIPTION"}}, {{"name", "DESCRIPTION_EN"}}}},
             {"instances",
              {{{"name", "BOLT_C1"},
                {"values", {{"DESCRIPTION", "Mutter"}, {"DESCRIPTION_EN", ""}}}}}}}}}}}};
    // COUNT is there to be refused as a source, since it is no string.
    host::Model& m = host::ModelBuilder(u"bolt", host::kPart)
                         .content("parameters", {param("DESCRIPTION", "string", "Schraube"),
                                                 param("DESCRIPTION_EN", "string", "old"),
                                                 param("COUNT", "integer", 4)})
                         .content("familyTable", table)
                         .add();
    bolt_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
  }
  // The tables outlive a test object, so they are freed here as well; later tests in the same
  // process start without them.
  void TearDown() override {
    zam::freeAllTables();
    LoggedTest::TearDown();
  }
  // Returns a reference, so tests can also write through it. There is no value to return for an
  // unknown name, so it throws, which gtest reports as a failure.
  json& value(const char* name) {
    for (auto& p : bolt_->content["parameters"])
      if (p["name"] == name) return p["value"];
    throw std::runtime_error("no parameter");
  }
  // Searches only the top rows of the bolt's table; BOLT_C1 in the nested table is not found here.
  json& cells(const char* instance) {
    for (auto& r : bolt_->content["familyTable"]["instances"])
      if (r["name"] == instance) return r["values"];
    throw std::runtime_error("no row");
  }
  // Writes the dictionary before every run, by default under the same file name. The source
  // parameter is given in lower case on purpose: parameter names are found without regard to case.
  int translate(const std::string& dictionary, const std::u16string& attributes,
                const char* name = "dict.csv") {
    const std::string path = temp_.write(name, dictionary);
    return runAction(u"<a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" "
                     u"sourceparameter=\"description\" targetparameter=\"DESCRIPTION_EN\" file=\"" +
                         zam::fromUtf8(path) + u"\" " + attributes + u"/>",
                     model_);
  }

  host::Model* bolt_ = nullptr;
  ProMdl model_ = nullptr;
};

// The dictionary is searched without regard to case, so "SCHRAUBE" translates "Schraube". sel
// chooses the separator: 0 is a tab, 1 is ";" and 2 is ",". 4 leaves a remainder of 1 and reads
// ";" again.
TEST_F(DictionaryTest, WholeValueLookupAndTheLayouts) {
  struct Case {
    const char* dictionary;
    const char16_t* sel;
    const char* source;
    const char* target;
  } cases[] = {
      // One line: the header is an entry; its trailing blanks are no part of the key.
      {"SCHRAUBE   ;Screw\n", u"1", "Schraube", "Screw"},
      // Blanks at the end of the value are.
      {"SCHRAUBE   ;Screw\n", u"1", "Schraube ", "old"},
      // The translation keeps its own blanks.
      {"a;b\nschraube;Screw  \n", u"1", "Schraube", "Screw  "},
      {"a\tb\nSchraube\tScrew tab\n", u"0", "Schraube", "Screw tab"},
      {"a,b\nSchraube,Screw comma\n", u"2", "Schraube", "Screw comma"},
      {"a;b\nSchraube;Screw ANSI\n", u"4", "Schraube", "Screw ANSI"},
      // The remainder by 3 chooses the separator, so 8 reads ",".
      {"a,b\nSchraube,Screw eight\n", u"8", "Schraube", "Screw eight"},
      // A row of one cell is no entry.
      {"a;b\nSchraube\n", u"1", "Schraube", "old"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(std::string(c.dictionary) + " / " + c.source);
    // Has to follow SetUp, which puts "Schraube" back.
    value("DESCRIPTION") = c.source;
    // With instances="false" the family table stays out of it, and no_translation="0" leaves the
    // target alone when no entry is found. "old" in a case therefore means that the lookup failed.
    EXPECT_EQ(translate(c.dictionary, u"instances=\"false\" no_translation=\"0\" sel=\"" +
                                          std::u16string(c.sel) + u"\""),
              0);
    EXPECT_EQ(value("DESCRIPTION_EN"), c.target) << logText();
  }
}

TEST_F(DictionaryTest, WordGroupsAndWhatHappensWithoutATranslation) {
  // "A" and "A B" overlap, so the choice between a short and a long entry shows. "Q" translates to
  // itself, which must not be mistaken for having no entry.
  const std::string dictionary = "k;v\nA;one\nA B;one-two\nQ;Q\n";
  // In "A B C" the run "A B" is found first and gives "one-two", and C stays. "C  A" keeps both
  // blanks between the words. If no word at all is translated, as for "Z", no_translation decides:
  // 0 keeps the target, 1 writes the given key, 2 copies the source.
  struct Case {
    const char* source;
    const char16_t* attributes;
    const char* target;
    const char* log;
  } cases[] = {
      // The longest run with an entry first; a word without one stays.
      {"A B C", u"translate_parts=\"true\"", "one-two C", "Set parameter 'DESCRIPTION_EN'"},
      {"C  A", u"translate_parts=\"true\"", "C  one", "Set parameter 'DESCRIPTION_EN'"},
      {"A B C", u"no_translation=\"0\"", "old", "No translation for parameter value found"},
      {"A B C", u"no_translation=\"2\"", "A B C", "No translation for parameter value found"},
      {"A B C", u"no_translation=\"1\" no_translation_key=\"???\"", "???", "No translation"},
      {"Z", u"translate_parts=\"true\" no_translation=\"0\"", "old", "No translation"},
      // Without `no_translation` the target stays rather than being emptied.
      {"Z", u"", "old", "No translation"},
      // An entry that translates to the same text is a translation.
      {"Q", u"no_translation=\"1\" no_translation_key=\"???\"", "Q", "Set parameter"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(std::string(c.source) + " " + zam::toUtf8(c.attributes));
    value("DESCRIPTION") = c.source;
    EXPECT_EQ(translate(dictionary, u"sel=\"1\" instances=\"false\" " + std::u16string(c.attributes)), 0);
    EXPECT_EQ(value("DESCRIPTION_EN"), c.target) << logText();
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
  SetUp();
  // The target already holds the translation of "A", so the action reports that instead of setting
  // it again.
  value("DESCRIPTION_EN") = "one";
  value("DESCRIPTION") = "A";
  EXPECT_EQ(translate(dictionary, u"sel=\"1\" instances=\"false\""), 0);
  EXPECT_TRUE(logHas("The parameter is already translated")) << logText();
}

TEST_F(DictionaryTest, TranslationLongerThanAValueIsRefused) {
  // One character more than a parameter value may have. substr(1) further down leaves 80, the
  // longest that is accepted.
  const std::string longText(81, 'x');
  // "Schraube" is the model's own text and "Mutter" that of BOLT_A, so the limit is tested for the
  // parameter and for a table cell in one run.
  EXPECT_EQ(translate("a;b\nSchraube;" + longText + "\nMutter;" + longText + "\n", u"sel=\"1\""), 0);
  EXPECT_EQ(value("DESCRIPTION_EN"), "old");
  EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "-");
  EXPECT_TRUE(logHas("The length of the tranlated parameter value is to large")) << logText();
  SetUp();
  EXPECT_EQ(translate("a;b\nSchraube;" + longText.substr(1) + "\n", u"sel=\"1\""), 0);
  EXPECT_EQ(value("DESCRIPTION_EN"), longText.substr(1));
}

TEST_F(DictionaryTest, InstancesAndNestedTables) {
  EXPECT_EQ(translate("a;b\nMutter;Nut\nScheibe;Washer\n", u"sel=\"1\""), 0);
  EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "Nut") << logText();
  EXPECT_FALSE(cells("BOLT_B").contains("DESCRIPTION_EN"));  // both cells show the generic's
  // BOLT_C had no target cell before; its own source text is enough for one to be created.
  EXPECT_EQ(cells("BOLT_C")["DESCRIPTION_EN"], "Washer");
  EXPECT_TRUE(logHas("fill the instances"));
  EXPECT_TRUE(logHas("Set parameter 'DESCRIPTION_EN' in instance 'BOLT_A' from '-' to 'Nut'"));

  // A table without both columns: the nested tables of the instances are looked into.
  SetUp();
  // Without columns the outer table offers nothing to translate. Only the table inside BOLT_C
  // still has both.
  bolt_->content["familyTable"]["columns"] = json::array();
  for (auto& r : bolt_->content["familyTable"]["instances"]) r["values"] = json::object();
  EXPECT_EQ(translate("a;b\nMutter;Nut\n", u"sel=\"1\""), 0);
  // The nested table is changed in the model BOLT_C itself, not in the bolt's row, so the check
  // has to fetch that model by name.
  ProMdl c = nullptr;
  ASSERT_EQ(ProMdlnameInit(u"BOLT_C", PRO_MDL_PART, &c), PRO_TK_NO_ERROR) << logText();
  EXPECT_EQ(reinterpret_cast<host::Model*>(c)
                ->content["familyTable"]["instances"][0]["values"]["DESCRIPTION_EN"],
            "Nut");

  SetUp();
  // With the target column alone there is no source text per instance. The action says so and
  // leaves the cells as they are.
  bolt_->content["familyTable"]["columns"] = {{{"name", "DESCRIPTION_EN"}}};
  EXPECT_EQ(translate("a;b\nMutter;Nut\n", u"sel=\"1\""), 0);
  EXPECT_TRUE(logHas("There is only one parameter (source or target) referenced in the family table."));
  EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "-");
}

TEST_F(DictionaryTest, TableReuseAndTheHeaderEntry) {
  // A single line, so the header is the only entry there is.
  const std::string path = temp_.write("reuse.csv", "Schraube;Screw\n");
  // Runs three times without SetUp in between, because SetUp would free the tables whose reuse is
  // tested.
  for (const char16_t* sel : {u"1", u"1", u"2"})
    runAction(u"<a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" sel=\"" +
                  std::u16string(sel) + u"\" sourceparameter=\"DESCRIPTION\" "
                  u"targetparameter=\"DESCRIPTION_EN\" file=\"" + zam::fromUtf8(path) + u"\"/>",
              model_);
  // ";" and "," give two tables; the first, used twice, got its header entry once.
  ASSERT_EQ(zam::getTableCount(), 2);
  // The header was added as a row on the first run. A second row would mean that the reuse added
  // it again.
  EXPECT_EQ(zam::getRowCount(0), 1);
  // Read with ",", the line has no separator and stays one cell. That is why the third run reports
  // a missing second column.
  EXPECT_EQ(zam::getColumnCount(1), 1);
  EXPECT_TRUE(logHas("has no second column")) << logText();
  // Set by the first run; the failing third one did not disturb it.
  EXPECT_EQ(value("DESCRIPTION_EN"), "Screw");
}

// The bytes FC and DF in the third case are "üß" in Latin-1 but no valid UTF-8, so the file is
// refused instead of being read with wrong letters.
TEST_F(DictionaryTest, BadInputChangesNothing) {
  struct Case {
    const char* name;
    std::string content;
    const char16_t* attributes;
    const char* log;
  } cases[] = {
      {"sel6.csv", "Schraube;Screw\n", u"sel=\"6\"", "is not supported for the data source"},
      {"selx.csv", "Schraube;Screw\n", u"sel=\"x\"", "sel 'x' is not supported"},
      {"latin.csv", "Schraube;Gr\xFC\xDF\n", u"sel=\"1\"", "Failure while read file"},
      {"empty.csv", "", u"sel=\"1\"", "has no second column"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    translate(c.content, c.attributes, c.name);
    EXPECT_EQ(value("DESCRIPTION_EN"), "old");
    // BOLT_A is checked as well, because the action fills instances unless told otherwise.
    EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "-");
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
  SetUp();
  // A dictionary file that does not exist is answered with 2, while the other failures checked
  // here return 0 and only log.
  EXPECT_EQ(runAction(u"<a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" "
                      u"sel=\"1\" sourceparameter=\"DESCRIPTION\" targetparameter=\"DESCRIPTION_EN\" "
                      u"file=\"" + zam::fromUtf8(temp_.file("none.csv")) + u"\"/>",
                      model_),
            2);
  EXPECT_EQ(value("DESCRIPTION_EN"), "old");
  // A source that is no string parameter is refused by name.
  SetUp();
  // The dictionary has an entry for "4", the value of COUNT. Only the check of the parameter's
  // type can keep "vier" from being written.
  EXPECT_EQ(runAction(u"<a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" "
                      u"sel=\"1\" sourceparameter=\"COUNT\" targetparameter=\"DESCRIPTION_EN\" "
                      u"instances=\"false\" file=\"" +
                          zam::fromUtf8(temp_.write("count.csv", "4;vier\n")) + u"\"/>",
                      model_),
            0);
  EXPECT_EQ(value("DESCRIPTION_EN"), "old");
  EXPECT_TRUE(logHas("Parameter 'COUNT' is no string parameter")) << logText();
}

// The database variant: the SQLite driver answers to the Access driver's name in an
// odbcinst.ini of the test's own, and the dictionary is a SQLite file the test makes.
class DictionaryDatabaseTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // The flag belongs to the test object. Driver and database are thus prepared once per test,
    // although the loops call SetUp many times; a second pass would try to create the table words
    // again.
    if (!odbcReady_) {
      const std::string driver = sqliteDriver();
      ASSERT_FALSE(driver.empty()) << "libsqliteodbc is not installed";
      // The section name has to be exactly the driver name in the connection string, since the
      // driver manager looks the driver up by it.
      temp_.write("odbc/odbcinst.ini", "[Microsoft Access Driver (*.mdb, *.accdb)]\nDriver=" +
                                           driver + "\n");
      // Empty, so that no data source defined on the machine plays a part.
      temp_.write("odbc/odbc.ini", "");
      // Both variables have to be set before the first connection. ODBCSYSINI names the folder
      // that holds odbcinst.ini, ODBCINI the file itself.
      setenv("ODBCSYSINI", temp_.file("odbc").c_str(), 1);
      setenv("ODBCINI", temp_.file("odbc/odbc.ini").c_str(), 1);
      // The file does not exist yet; the SQLite driver makes it when execute() connects.
      database_ = temp_.file("dict.db");
      // Each row serves a case: "Mutter" is there twice to show which row wins, one key holds both
      // kinds of quotes, and two translations have 81 and 200 characters. The doubled '' is SQL
      // for a single quote.
      execute({"CREATE TABLE words (de TEXT, en TEXT, note TEXT)",
               "INSERT INTO words VALUES ('Schraube', 'Screw', 'a')",
               "INSERT INTO words VALUES ('Mutter', 'Nut', 'b')",
               "INSERT INTO words VALUES ('Mutter', 'Second nut', 'c')",
               "INSERT INTO words VALUES ('O''Brien \"x\"', 'quoted', 'd')",
               "INSERT INTO words VALUES ('Lang', '" + std::string(81, 'y') + "', 'e')",
               "INSERT INTO words VALUES ('Long', '" + std::string(200, 'z') + "', 'f')"});
      odbcReady_ = true;
    }
  }
  // Tries the usual library folders in order and returns the first driver found. An empty result
  // makes SetUp fail with a message that names the missing package.
  static std::string sqliteDriver() {
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                               "/usr/lib/odbc", "/usr/lib64"}) {
      const std::string path = std::string(folder) + "/libsqlite3odbc.so";
      if (std::filesystem::exists(path)) return path;
    }
    return {};
  }
  // Runs the statements over a connection of its own, separate from the one the action opens. It
  // returns void because the ASSERT macros leave the function with a plain return.
  void execute(const std::vector<std::string>& statements) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    // ODBC wants the version set on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
    // Kept in a non-const string because SQLDriverConnect takes a pointer to writable characters.
    std::string connection =
        "Driver={Microsoft Access Driver (*.mdb, *.accdb)};Database=" + database_;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr,
                                               reinterpret_cast<SQLCHAR*>(connection.data()),
                                               SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    // Copied on purpose: SQLExecDirect also takes a non-const buffer, and the elements of the
    // vector are const.
    for (std::string s : statements) {
      SQLHSTMT st = SQL_NULL_HSTMT;
      ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)));
      // An EXPECT, so that the statement handle is still freed after a failure and the next
      // statement runs.
      EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS)))
          << s;
      SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    // The order matters: a connection has to be closed before its handle is freed, and the
    // environment can go only after its connections.
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  // sel="7" selects the database variant. An empty file stands for database_, which as a member
  // cannot be a default argument itself.
  int lookup(const std::u16string& attributes, const std::string& file = "") {
    return runAction(u"<a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" "
                     u"sel=\"7\" sourceparameter=\"DESCRIPTION\" targetparameter=\"DESCRIPTION_EN\" "
                     u"file=\"" + zam::fromUtf8(file.empty() ? database_ : file) + u"\" " +
                         attributes + u"/>",
                     model_);
  }

  bool odbcReady_ = false;
  std::string database_;
};

TEST_F(DictionaryDatabaseTest, FirstRowOfTheSecondColumnIsWritten) {
  // mdbtb names the table, mdbs the column with the source text and mdbt the column with the
  // translation.
  EXPECT_EQ(lookup(u"mdbtb=\"words\" mdbs=\"de\" mdbt=\"en\""), 0);
  EXPECT_EQ(value("DESCRIPTION_EN"), "Screw") << logText();
  EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "Nut");  // the first of two rows
  EXPECT_TRUE(logHas("Set parameter 'DESCRIPTION_EN' from 'old' to 'Screw'"));
  EXPECT_TRUE(logHas("Cleanup DB Connection. Done."));

  // Translations of 81 and 200 characters are both refused rather than cut. "O'Brien" would break
  // the statement if its quotes were pasted into the SQL.
  struct Case {
    const char* source;
    const char* target;
    const char* log;
  } cases[] = {
      {"Keine", "old", "Cleanup DB Connection. Done."},  // no row: the target stays
      {"O'Brien \"x\"", "quoted", "Set parameter"},       // the value is data, never text
      {"Lang", "old", "The length of the tranlated parameter value is to large"},
      {"Long", "old", "The length of the tranlated parameter value is to large"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.source);
    value("DESCRIPTION") = c.source;
    EXPECT_EQ(lookup(u"mdbtb=\"words\" mdbs=\"de\" mdbt=\"en\" instances=\"false\""), 0);
    EXPECT_EQ(value("DESCRIPTION_EN"), c.target) << logText();
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
}

TEST_F(DictionaryDatabaseTest, ResultShapeNamesAndConnections) {
  // Three columns in the result.
  const zam::XmlTree root = zam::parseXml(
      u"<a sourceparameter=\"DESCRIPTION\" targetparameter=\"DESCRIPTION_EN\" mdbtb=\"words\" "
      u"mdbs=\"de\" mdbt=\"en\" file=\"" + zam::fromUtf8(database_) + u"\"/>");
  // The ? takes the source text. "Schraube" has a row and would translate, so only the third
  // column in the result can be the reason for the refusal.
  EXPECT_EQ(zam::lookupDictionaryDatabase(zam::getChild(root.get(), 0), model_, true,
                                          u"SELECT de, en, note FROM words WHERE de = ?"),
            0);
  EXPECT_EQ(value("DESCRIPTION_EN"), "old");
  EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "-");
  EXPECT_TRUE(logHas("Number of fields in the result set is wrong.")) << logText();

  // Table and column names cannot be bound like values and become part of the statement, so a name
  // with a quote character, here wo"rds, is refused. An unknown table and a file that is no
  // database fail later, and both still have to reach the cleanup.
  struct Case {
    std::u16string attributes;
    std::string file;
    const char* log;
  } cases[] = {
      {u"mdbtb=\"wo&quot;rds\" mdbs=\"de\" mdbt=\"en\"", "", "holds the quote character"},
      {u"mdbs=\"de\" mdbt=\"en\"", "", "There is no definition of database table or columns."},
      {u"mdbtb=\"nowhere\" mdbs=\"de\" mdbt=\"en\"", "", "Cleanup DB Connection. Done."},
      {u"mdbtb=\"words\" mdbs=\"de\" mdbt=\"en\"", "missing.db", "Couldn't connect to"},
      {u"mdbtb=\"words\" mdbs=\"de\" mdbt=\"en\"", "garbage.db", "Cleanup DB Connection. Done."},
  };
  // garbage.db exists with the wrong content, while missing.db is deliberately never written.
  temp_.write("garbage.db", "this is no database at all, not even close to one........\n");
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(zam::toUtf8(c.attributes) + " " + c.file);
    // An empty name is passed on as it is, and lookup() then takes the real database.
    EXPECT_EQ(lookup(c.attributes, c.file.empty() ? "" : temp_.file(c.file)), 0);
    EXPECT_EQ(value("DESCRIPTION_EN"), "old");
    EXPECT_EQ(cells("BOLT_A")["DESCRIPTION_EN"], "-");
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
  // The driver would have made a new file; the action never lets it.
  EXPECT_FALSE(sys::fileExists(temp_.file("missing.db")));

  // A ";" in the file name adds no keyword: were it read as one, the real dictionary
  // named behind it would translate.
  SetUp();
  // The slashes in database_ make this a path through folders, the first of which is named
  // "x.db;Database=". Taken whole, it leads to a file that holds no dictionary.
  const std::string tricky = temp_.write("x.db;Database=" + database_, "no database");
  EXPECT_EQ(lookup(u"mdbtb=\"words\" mdbs=\"de\" mdbt=\"en\"", tricky), 0);
  // "Screw" here would mean that the part behind the ";" had been read as a keyword.
  EXPECT_EQ(value("DESCRIPTION_EN"), "old") << logText();

  SetUp();
  // The file attribute is absent altogether. This is reported as a missing database, still with
  // the result 0.
  EXPECT_EQ(runAction(u"<a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" "
                      u"sel=\"7\" mdbtb=\"words\"/>",
                      model_),
            0);
  EXPECT_TRUE(logHas("There is no database defined.")) << logText();
}

}  // namespace
