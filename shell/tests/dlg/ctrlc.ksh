# Ctrl-C typed to the console while the script waits in dlg event.
trap 'print -r trapped >>ctrlc.log' INT
dlg load "$1" 101
print -r ready >>ctrlc.log
dlg event m c
print -r "event $? $m [$c]" >>ctrlc.log
dlg close
print -r closed >>ctrlc.log
