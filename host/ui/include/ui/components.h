// Buttons, labels, input panels, text areas and progress bars. Every call names the
// dialog and the component; a component the dialog does not have, or one of
// another kind, answers PRO_TK_E_NOT_FOUND.
#pragma once

#include "ui/types.h"

extern "C" {

// Push buttons; also the buttons of pop-up menus.
ProError ProUIPushbuttonActivateActionSet(const char* dialog, const char* component,
                                          ProUIAction action, ProAppData data);
ProError ProUIPushbuttonEnable(const char* dialog, const char* component);
ProError ProUIPushbuttonDisable(const char* dialog, const char* component);
ProError ProUIPushbuttonShow(const char* dialog, const char* component);
ProError ProUIPushbuttonHide(const char* dialog, const char* component);
ProError ProUIPushbuttonTextSet(const char* dialog, const char* component, const ProCharW* text);
ProError ProUIPushbuttonBitmapSet(const char* dialog, const char* component, const char* bitmap);

// Check buttons. The activate action runs after the user changed the state.
ProError ProUICheckbuttonActivateActionSet(const char* dialog, const char* component,
                                           ProUIAction action, ProAppData data);
ProError ProUICheckbuttonSet(const char* dialog, const char* component);
ProError ProUICheckbuttonUnset(const char* dialog, const char* component);
ProError ProUICheckbuttonGetState(const char* dialog, const char* component, ProBoolean* state);
ProError ProUICheckbuttonTextSet(const char* dialog, const char* component, const ProCharW* text);
ProError ProUICheckbuttonShow(const char* dialog, const char* component);
ProError ProUICheckbuttonHide(const char* dialog, const char* component);
ProError ProUICheckbuttonIsVisible(const char* dialog, const char* component, ProBoolean* visible);
ProError ProUICheckbuttonEnable(const char* dialog, const char* component);
ProError ProUICheckbuttonDisable(const char* dialog, const char* component);

// Labels.
ProError ProUILabelTextSet(const char* dialog, const char* component, const ProCharW* text);
// The text; free it with ProWstringFree.
ProError ProUILabelTextGet(const char* dialog, const char* component, ProCharW** text);
ProError ProUILabelShow(const char* dialog, const char* component);
ProError ProUILabelHide(const char* dialog, const char* component);
ProError ProUILabelIsVisible(const char* dialog, const char* component, ProBoolean* visible);
ProError ProUILabelEnableResizing(const char* dialog, const char* component);
ProError ProUILabelBitmapSet(const char* dialog, const char* component, const char* bitmap);
// The bitmap name; free it with ProStringFree. PRO_TK_E_NOT_FOUND when it has none.
ProError ProUILabelBitmapGet(const char* dialog, const char* component, char** bitmap);
ProError ProUILabelHelptextSet(const char* dialog, const char* component, const ProCharW* text);
ProError ProUILabelPositionSet(const char* dialog, const char* component, int x, int y);
ProError ProUILabelAnchorSet(const char* dialog, const char* component, int x, int y,
                             ProBoolean anchored);

// Input panels (one line of text). The activate action runs when the user presses
// Enter in the field.
ProError ProUIInputpanelActivateActionSet(const char* dialog, const char* component,
                                          ProUIAction action, ProAppData data);
ProError ProUIInputpanelValueSet(const char* dialog, const char* component, const ProCharW* value);
// The text; free it with ProWstringFree.
ProError ProUIInputpanelValueGet(const char* dialog, const char* component, ProCharW** value);
ProError ProUIInputpanelShow(const char* dialog, const char* component);
ProError ProUIInputpanelHide(const char* dialog, const char* component);
ProError ProUIInputpanelIsVisible(const char* dialog, const char* component, ProBoolean* visible);

// Text areas.
ProError ProUITextareaValueSet(const char* dialog, const char* component, const ProCharW* value);
// The text; free it with ProWstringFree.
ProError ProUITextareaValueGet(const char* dialog, const char* component, ProCharW** value);
ProError ProUITextareaShow(const char* dialog, const char* component);
ProError ProUITextareaHide(const char* dialog, const char* component);

// Progress bars. The value stays between minimum and maximum: a value outside
// answers PRO_TK_BAD_INPUTS; moving a bound past the value moves the value along.
ProError ProUIProgressbarIntegerSet(const char* dialog, const char* component, int value);
ProError ProUIProgressbarIntegerGet(const char* dialog, const char* component, int* value);
ProError ProUIProgressbarMinintegerSet(const char* dialog, const char* component, int minimum);
ProError ProUIProgressbarMaxintegerSet(const char* dialog, const char* component, int maximum);

// Drawing areas hold labels added at run time (the host's own window dialogs have
// the drawing area "proe_win"). Adding a label that exists answers PRO_TK_BAD_INPUTS.
ProError ProUIDrawingareaLabelAdd(const char* dialog, const char* drawingArea, const char* label);
ProError ProUIDrawingareaLabelRemove(const char* dialog, const char* drawingArea,
                                     const char* label);
// The name of the host dialog that shows window `windowId`; free it with ProStringFree.
ProError ProNavigatorpanePHolderDevicenameGet(int windowId, char** dialog);

}  // extern "C"
