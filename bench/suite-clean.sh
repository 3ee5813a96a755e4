# Sourced by the benchmarks that install the suite again and again in one prefix.
# write_clean_reg <file> <suite GUID>: a .reg file that removes what a finished run leaves in the
# registry (the installed-programs entry, the application key, the run-once value), in both views,
# so that the next run is a first installation again.
write_clean_reg() {
  cat > "$1" <<REG
REGEDIT4

[-HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$2]
[-HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$2]
[-HKEY_CURRENT_USER\\Software\\Brennik\\$2]

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce]
"Setup"=-

[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce]
"Setup"=-
REG
}
