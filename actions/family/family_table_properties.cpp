// Alternative mass properties as columns of a generic's family table. No toolkit call
// adds them: the host's family-table dialog does, driven by a macro, and the table is
// read again afterwards to learn whether it did.
#include <string>

#include "engine/frame/action_frame.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

struct PropertyColumn {
  std::u16string_view attribute;
  std::u16string_view parameter;
};

constexpr PropertyColumn kPropertyColumns[] = {
    {u"source", u"PRO_MP_SOURCE"},   {u"mass", u"PRO_MP_ALT_MASS"},
    {u"volume", u"PRO_MP_ALT_VOLUME"}, {u"area", u"PRO_MP_ALT_AREA"},
    {u"cogx", u"PRO_MP_ALT_COGX"},   {u"cogy", u"PRO_MP_ALT_COGY"},
    {u"cogz", u"PRO_MP_ALT_COGZ"},   {u"ixx", u"PRO_MP_ALT_IXX"},
    {u"iyy", u"PRO_MP_ALT_IYY"},     {u"izz", u"PRO_MP_ALT_IZZ"},
    {u"ixz", u"PRO_MP_ALT_IXZ"},     {u"iyz", u"PRO_MP_ALT_IYZ"},
    {u"ixy", u"PRO_MP_ALT_IXY"},
};

constexpr const char* kColumnMacro =
    "~ Command `ProCmdMmFamTab` ; ~ Activate `ftb_edit_table` `TBAddItem`; ~ Activate "
    "`ftb_delete_item` `CBParameter` 1; ~ FocusIn `params_dlg` `ParamsPHLay.ParTable`; ~ Open "
    "`params_dlg` `ParamsPHLay.OMPrmType`; ~ Close `params_dlg` `ParamsPHLay.OMPrmType`; ~ "
    "Select `params_dlg` `ParamsPHLay.OMPrmType` 1 `alternative_mp`; ~ Select `params_dlg` "
    "`ParamsPHLay.ParTable` 2 `row%s` `name`; ~ Activate `params_dlg` `PBInsert`;~ Activate "
    "`params_dlg` `PBQuit`; ~ Activate `ftb_delete_item` `Ok`;~ Activate `ftb_edit_table` `OK`;";

ProError columnNameVisitAction(ProFamtableItem* item, ProError, ProAppData data) {
  const std::u16string_view name = *static_cast<const std::u16string_view*>(data);
  return std::u16string_view(item->string) == name ? PRO_TK_CONTINUE : PRO_TK_NO_ERROR;
}

// Only the column's own answer counts as found: a table without columns answers "not
// found", which would otherwise read as a column that is there.
bool hasColumn(ProFamtable* table, std::u16string_view name) {
  return ProFamtableItemVisit(table, columnNameVisitAction, nullptr, &name) == PRO_TK_CONTINUE;
}

void addFamtableColumnsByMacro(ProFamtable* table, std::u16string_view name) {
  if (hasColumn(table, name)) {
    writeLogLine(formatMessage(msg::kAltParameterAlreadyInFamilyTable, name), LOG_WARNING);
    return;
  }
  const std::u16string macro = format(kColumnMacro, name);
  ProMacroLoad(macro.c_str());
  ProMacroExecute();
  markChanged(1);
  if (hasColumn(table, name))
    writeLogIndented(formatMessage(msg::kAltParameterAddedToFamilyTable, name), LOG_INFO, 1);
  else
    writeLogLine(formatMessage(msg::kAddAltParameterFailed, name), LOG_ERROR);
}

}  // namespace

int addModelParameterToFamilyTable(ActionContext& c) {
  ProFamtable table{};
  if (ProFamtableInit(c.model, &table) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kNoFamilyTableToAddTo, LOG_WARNING);
    return kActionDone;
  }
  for (const PropertyColumn& column : kPropertyColumns)
    if (c.attribute(column.attribute) == u"true") addFamtableColumnsByMacro(&table, column.parameter);
  return kActionDone;
}

}  // namespace zam
