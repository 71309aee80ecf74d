# The content and layout commands of dlg against real dialogs
# (test_dlg_content.cpp), under the GUI rig's display.
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/gui-rig.sh"
start_gui_rig
timeout 240 wine "$ZQV_TOOLS/wl.exe" "$ZQV_TESTS/test_dlg_content.exe" </dev/null >content.out 2>&1
st=$?
tr -d '\r' <content.out | grep -v '^wine: Read access denied'
check "test_dlg_content" "$st" 0
check_summary
