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

#endif
