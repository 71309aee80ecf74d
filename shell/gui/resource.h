// Resource numbers of the shell's resource script, shared with the code.
#ifndef SHELL_GUI_RESOURCE_H
#define SHELL_GUI_RESOURCE_H

#define IDI_SHELL 1
#define IDD_SHEET_HOST 102
#define IDD_ABOUT 144
#define IDB_ABOUT 145
#define IDC_ABOUT_PICTURE 1061
#define IDC_ABOUT_PRODUCT 1062
#define IDC_ABOUT_VERSION 1063

// The console toolbar's Customize Button and Add Bitmaps dialogs.
#define IDD_CUSTOMIZE_BUTTON 400
#define IDD_ADD_BITMAPS 401
#define IDC_TB_ADD 1001
#define IDC_TB_BROWSE_LARGE 1002
#define IDC_TB_REMOVE_ALL 1003
#define IDC_TB_STYLE_BUTTON 1004
#define IDC_TB_STYLE_CHECK 1005
#define IDC_TB_STYLE_GROUP 1050
#define IDC_TB_COMMAND 1051
#define IDC_TB_TOOLTIP 1052
#define IDC_TB_BITMAP 1057
#define IDC_TB_TYPE 1058
#define IDC_TB_SMALL_FILE 1059
#define IDC_TB_LARGE_FILE 1060
#define IDC_TB_BROWSE_SMALL IDC_TB_ADD

#endif
