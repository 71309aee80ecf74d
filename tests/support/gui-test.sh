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

# gap A B: the distance between two numbers, for geometry relations.
gap() { local d=$(($1 - $2)); echo $((d < 0 ? -d : d)); }
# wait_stage LINE: waits up to 90 s for a line in stages.txt, the file
# where a driven script says how far it has come; a stage that never
# comes is a failed check.
staged() { tr -d '\r' 2>/dev/null <stages.txt | grep -qx "$1"; }
wait_stage() { wait_until 90 "stage $1 of the driven script" staged "$1"; }
