// The gset options sheet and the settings it keeps in the registry: what
// its pages, its registry module and the interactive start-up share.
#ifndef SHELL_GUI_GSET_H
#define SHELL_GUI_GSET_H

#include "gui.h"
#include "option_settings.h"

// ---------------------------------------------------------------- the registry

// HKEY_CURRENT_USER's key of the shell's settings.
#define GSET_REGISTRY_KEY "Software\\Dalvane\\Tamblet\\Shell"

// 1 when "RestoreOptionSettings" is a REG_DWORD that is not 0.
int saved_restore_flag(void);
// An interactive shell's start: the saved options, prompts and history
// settings, when the registry asks for them.
void restore_saved_options(void);
// Writes "RestoreOptionSettings" = restore and, with options, the option
// list, the prompts and (with a history file) its name and size.  Failures
// are left in errno.
void save_settings(int options, int restore);

// ---------------------------------------------------------------- the pages

intptr_t __stdcall gset_user_page(GuiWindow, unsigned, uintptr_t, intptr_t);
intptr_t __stdcall gset_environment_page(GuiWindow, unsigned, uintptr_t, intptr_t);
intptr_t __stdcall gset_edit_page(GuiWindow, unsigned, uintptr_t, intptr_t);
intptr_t __stdcall gset_messages_page(GuiWindow, unsigned, uintptr_t, intptr_t);
intptr_t __stdcall gset_prompt_page(GuiWindow, unsigned, uintptr_t, intptr_t);
intptr_t __stdcall gset_history_page(GuiWindow, unsigned, uintptr_t, intptr_t);
intptr_t __stdcall gset_persistence_page(GuiWindow, unsigned, uintptr_t, intptr_t);

// What the pages share (page_support.cpp).  A page's answer to WM_NOTIFY
// (page_answer): 0 accepts, PAGE_KEEP_OPEN keeps the sheet open on that page.
enum { PAGE_ACCEPT = 0, PAGE_KEEP_OPEN = 1 };
// Shell code run from a page, under the guarded evaluation.  Its errors
// are the page's to handle (shown, or dropped for the preview) and do not
// count as gset's own, which would end a script under the special-built-in
// rule.  1 when an error ended it.
int page_evaluation(void (*operation)(void *), void *data, int quiet);
// A variable's text, "" when it is unset.
const char *variable_text(const char *name);
// Assigns text to the variable unless it holds that text already, as a
// page evaluation: a refusal (a read-only variable) is reported and lands
// back here.  0 when done, 1 when refused.
int assign_if_changed(const char *name, const char *text);

#endif
