#!/bin/sh
# Strips a program as Debian's dh_strip does: its debugging data, and the compiler's notes as well.
exec strip --remove-section=.comment --remove-section=.note "$@"
