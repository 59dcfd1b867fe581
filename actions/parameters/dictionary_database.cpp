// The dictionary as a database table reached through ODBC: one prepared statement per
// value looked up, the value bound as a parameter, the first row's second column as
// the translation.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "actions/parameters/dictionary_translation.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/files.h"

namespace zam {

namespace {

constexpr size_t kConnectionChars = 255;
constexpr char16_t kDriver[] = u"Microsoft Access Driver (*.mdb, *.accdb)";

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters are UTF-16");

SQLWCHAR* wide(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// A value of a connection-string keyword in braces, so that a ";" in it starts no
// keyword of its own; a "}" inside is doubled.
std::u16string braced(std::u16string_view value) {
  std::u16string out = u"{";
  for (char16_t c : value) {
    out += c;
    if (c == u'}') out += u'}';
  }
  return out + u"}";
}

// The driver's quote character for identifiers; a driver that names none gets the
// standard double quote.
char16_t identifierQuote(SQLHDBC connection) {
  SQLCHAR quote[8] = {};
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(connection, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) &&
      length == 1 && quote[0] != ' ')
    return static_cast<char16_t>(quote[0]);
  return u'"';
}

enum class QueryResult { kRow, kNoRow, kWrongShape, kFailed };

// Runs the statement for one source value; on kRow `translation` holds the first
// row's second column, read whole however long it is.
QueryResult runQuery(TranslationContext& ctx, std::u16string value, std::u16string& translation) {
  writeLogLine(formatMessage(msg::kSqlQuery, ctx.query), LOG_DEBUG);
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(ctx.connection),
                                    &statement)))
    return QueryResult::kFailed;
  QueryResult result = QueryResult::kFailed;
  std::u16string query = ctx.query;
  SQLLEN valueLength = static_cast<SQLLEN>(value.size() * sizeof(char16_t));
  if (SQL_SUCCEEDED(SQLPrepareW(statement, wide(query), SQL_NTS)) &&
      SQL_SUCCEEDED(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                     value.size() + 1, 0, wide(value), valueLength,
                                     &valueLength)) &&
      SQL_SUCCEEDED(SQLExecute(statement))) {
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement, &columns)) || columns != 2) {
      result = QueryResult::kWrongShape;
    } else if (!SQL_SUCCEEDED(SQLFetch(statement))) {
      result = QueryResult::kNoRow;
    } else {
      translation.clear();
      result = QueryResult::kRow;
      char16_t chunk[256];
      while (true) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(statement, 2, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
        if (r == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(r)) {
          result = QueryResult::kFailed;
          break;
        }
        // A NULL translation is none: the target is left as it is.
        if (indicator == SQL_NULL_DATA) {
          result = QueryResult::kNoRow;
          break;
        }
        const size_t room = sizeof chunk / sizeof chunk[0] - 1;
        const size_t got = indicator == SQL_NO_TOTAL || indicator < 0 ||
                                   static_cast<size_t>(indicator) / sizeof(char16_t) > room
                               ? room
                               : static_cast<size_t>(indicator) / sizeof(char16_t);
        translation.append(chunk, got);
        if (r == SQL_SUCCESS) break;
      }
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return result;
}

ProError databaseInstanceAction(ProFaminstance* instance, ProError, ProAppData data) {
  TranslationContext& ctx = *static_cast<TranslationContext*>(data);
  std::u16string source, target;
  if (!readTranslationCell(instance, &ctx.sourceItem, source) ||
      !readTranslationCell(instance, &ctx.targetItem, target)) {
    writeLogMessage(msg::kProParamvalueGetFailed, LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  if (bothCellsDefault(instance, ctx)) return PRO_TK_NO_ERROR;
  std::u16string translation;
  switch (runQuery(ctx, source, translation)) {
    case QueryResult::kRow:
      writeLogIndented(formatMessage(msg::kSetParameterInInstanceFromTo, ctx.targetName,
                                     std::u16string(instance->name), target, translation),
                       LOG_INFO, 2);
      writeTranslationCell(instance, &ctx.targetItem, translation);
      break;
    case QueryResult::kWrongShape:
      writeLogMessage(msg::kWrongNumberOfResultFields, LOG_ERROR);
      break;
    default:
      break;
  }
  return PRO_TK_NO_ERROR;
}

void translateModel(TranslationContext& ctx) {
  std::u16string source, target;
  if (!readTranslationValue(&ctx.source, source) || !readTranslationValue(&ctx.target, target))
    return;
  std::u16string translation;
  switch (runQuery(ctx, source, translation)) {
    case QueryResult::kRow:
      writeLogIndented(formatMessage(msg::kSetParameterFromTo, ctx.targetName, target, translation),
                       LOG_INFO, 1);
      writeTranslation(&ctx.target, translation);
      break;
    case QueryResult::kWrongShape:
      writeLogMessage(msg::kWrongNumberOfResultFields, LOG_ERROR);
      break;
    default:
      break;
  }
}

// Releases the handles on every road out; the connection is closed when it was opened.
struct OdbcHandles {
  SQLHENV environment = SQL_NULL_HENV;
  SQLHDBC connection = SQL_NULL_HDBC;
  bool connected = false;
  ~OdbcHandles() {
    if (connected) SQLDisconnect(connection);
    if (connection != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, connection);
    if (environment != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, environment);
    writeLogLine(getMessageText(msg::kCleanupDbConnectionDone), LOG_DEBUG);
  }
};

bool connectionFailed(std::u16string_view connection) {
  writeLogLine(formatMessage(msg::kCouldNotConnectTo, connection), LOG_ERROR);
  return false;
}

bool connect(OdbcHandles& odbc, std::u16string connection, const std::u16string& file) {
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &odbc.environment)) ||
      !SQL_SUCCEEDED(SQLSetEnvAttr(odbc.environment, SQL_ATTR_ODBC_VERSION,
                                   reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
      !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, odbc.environment, &odbc.connection)))
    return connectionFailed(connection);
  // A driver that creates a missing database file would answer with an empty one.
  if (!sys::fileExists(toUtf8(file)) || sys::isDirectory(toUtf8(file)))
    return connectionFailed(connection);
  // A string cut to fit would name another file.
  if (connection.size() > kConnectionChars) return connectionFailed(connection);
  std::u16string completed(kConnectionChars + 1, u'\0');
  SQLSMALLINT completedLength = 0;
  const SQLRETURN r = SQLDriverConnectW(odbc.connection, nullptr, wide(connection), SQL_NTS,
                                        wide(completed), static_cast<SQLSMALLINT>(completed.size()),
                                        &completedLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(r)) return connectionFailed(connection);
  odbc.connected = true;
  completed.resize(std::char_traits<char16_t>::length(completed.c_str()));
  writeLogLine(formatMessage(msg::kConnectedToDatabase, completed), LOG_DEBUG);
  return true;
}

}  // namespace

int lookupDictionaryDatabase(XmlElement* action, ProMdl model, bool fillInstances,
                             std::u16string_view statement) {
  const XmlAttribute* fileAttribute = getAttribute(action, u"file");
  if (!fileAttribute) {
    writeLogMessage(msg::kNoDatabaseDefined, LOG_WARNING);
    return 0;
  }
  const std::u16string table = getAttributeValue(action, u"mdbtb");
  const std::u16string sourceColumn = getAttributeValue(action, u"mdbs");
  const std::u16string targetColumn = getAttributeValue(action, u"mdbt");
  if (table.empty() || sourceColumn.empty() || targetColumn.empty()) {
    writeLogMessage(msg::kNoDatabaseTableOrColumns, LOG_WARNING);
    return 0;
  }
  const std::u16string file = getAttributeValue(action, u"file");
  // The driver reads DBQ; the SQLite driver the tests use reads Database, and takes
  // its value as it stands, braces and all. So the file goes there only when it can
  // add no keyword of its own.
  std::u16string connection = u"Driver={" + std::u16string(kDriver) + u"};DBQ=" + braced(file);
  if (file.find_first_of(u";{}") == std::u16string::npos) connection += u";Database=" + file;
  OdbcHandles odbc;
  if (!connect(odbc, connection, file)) return 0;

  const char16_t q = identifierQuote(odbc.connection);
  for (const std::u16string* name : {&table, &sourceColumn, &targetColumn}) {
    if (name->find(q) != std::u16string::npos) {
      writeLogLine(format("The database name '%s' holds the quote character %c and is refused",
                          *name, q),
                   LOG_ERROR);
      return 0;
    }
  }
  auto quoted = [q](const std::u16string& name) { return q + name + q; };
  TranslationContext ctx;
  ctx.sourceName = getAttributeValue(action, u"sourceparameter");
  ctx.targetName = getAttributeValue(action, u"targetparameter");
  ctx.connection = odbc.connection;
  ctx.instanceAction = databaseInstanceAction;
  ctx.query = u"SELECT " + quoted(table) + u"." + quoted(sourceColumn) + u", " + quoted(table) +
              u"." + quoted(targetColumn) + u" FROM " + quoted(table) + u" WHERE " +
              quoted(table) + u"." + quoted(sourceColumn) + u" = ?";
  if (!statement.empty()) ctx.query = statement;

  findTranslationParameters(model, ctx);
  if (ctx.haveSource && ctx.haveTarget) translateModel(ctx);
  if (fillInstances) translateFamilyTable(model, ctx);
  return 0;
}

}  // namespace zam
