// Style names in the order the dump tries them: a name that combines the
// bits of later ones comes first, so it is printed instead of them.
#include "gui/template_styles.h"

#define TABLE(n) {n, (int)(sizeof n / sizeof n[0])}

static const StyleName window_names[] = {
    {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000}, {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000}, {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000}};
static const StyleName dialog_names[] = {
    {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200},
    {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8}, {"DS_NOFAILCREATE", 0x10}, {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800}, {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}};
static const StyleName ex_names[] = {
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_MDICHILD", 0x40},
    {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_RIGHT", 0x1000}, {"WS_EX_RTLREADING", 0x2000},
    {"WS_EX_LEFTSCROLLBAR", 0x4000}, {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000}, {"WS_EX_APPWINDOW", 0x40000}};
static const StyleName button_names[] = {
    {"BS_LEFTTEXT", 0x20}, {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80}, {"BS_CENTER", 0x300},
    {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800},
    {"BS_VCENTER", 0xC00}, {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000}};
static const StyleName edit_names[] = {
    {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400},
    {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000}, {"ES_NUMBER", 0x2000}};
static const StyleName static_names[] = {
    {"SS_NOTIFY", 0x100}, {"SS_RIGHTJUST", 0x400}, {"SS_REALSIZEIMAGE", 0x800},
    {"SS_SUNKEN", 0x1000}};
static const StyleName listbox_names[] = {
    {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
    {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_NODATA", 0x2000}, {"LBS_NOSEL", 0x4000}};
static const StyleName scrollbar_names[] = {
    {"SBS_VERT", 0x1}, {"SBS_TOPALIGN", 0x2}, {"SBS_BOTTOMALIGN", 0x4}, {"SBS_SIZEBOX", 0x8},
    {"SBS_SIZEGRIP", 0x10}};
static const StyleName combobox_names[] = {
    {"CBS_DROPDOWNLIST", 0x3}, {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2},
    {"CBS_OWNERDRAWFIXED", 0x10}, {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000}};

const StyleTable window_style_names = TABLE(window_names);
const StyleTable dialog_style_names = TABLE(dialog_names);
const StyleTable exstyle_names = TABLE(ex_names);
const StyleTable class_style_names[6] = {TABLE(button_names), TABLE(edit_names),
                                         TABLE(static_names), TABLE(listbox_names),
                                         TABLE(scrollbar_names), TABLE(combobox_names)};

const char *const control_keywords[6] = {"BUTTON", "EDITTEXT", "STATIC",
                                         "LISTBOX", "SCROLLBAR", "COMBOBOX"};
const char *const button_type_names[16] = {
    "PUSHBUTTON", "DEFPUSHBUTTON", "CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "STATE3",
    "AUTO3STATE", "GROUPBOX", "USERBUTTON", "AUTORADIOBUTTON", "CONTROL", "OWNERDRAW",
    "CONTROL", "CONTROL", "CONTROL", "CONTROL"};
const char *const static_type_names[32] = {
    "LTEXT", "CTEXT", "RTEXT", "ICON", "BLACKRECT", "GRAYRECT", "WHITERECT", "BLACKFRAME",
    "GRAYFRAME", "WHITEFRAME", "USERITEM", "SIMPLE", "LEFTNOWORDWRAP", "OWNERDRAW", "BITMAP",
    "ENHMETAFILE", "ETCHEDHORZ", "ETCHEDVERT", "ETCHEDFRAME", "CONTROL", "CONTROL", "CONTROL",
    "CONTROL", "CONTROL", "CONTROL", "CONTROL", "CONTROL", "CONTROL", "CONTROL", "CONTROL",
    "CONTROL", "CONTROL"};
