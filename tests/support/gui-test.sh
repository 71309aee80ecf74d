# Sourced first by the script tests that drive windows: the Wine
# environment, the test's scratch directory emptied, the check and run
# helpers, and the GUI rig started (gui-rig.sh), whose Xvfb and Wine
# server stop when the script ends.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/tests/support/gui-rig.sh"
start_gui_rig
