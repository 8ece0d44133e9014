# Run at install time (install(CODE)), when the prefix is final (cmake --install --prefix, or a
# package's): the files that must name the installed binary by its absolute path. KWin grants
# its restricted interfaces to the binary a desktop entry's Exec names, compared with
# /proc/PID/exe, and our GNOME Shell extension serves that binary alone.
#
# file(INSTALL) puts DESTDIR in front itself; the package is made with DESTDIR, so that the prefix
# here is the installed one.
#
# In: TAVRIO_DESKTOP_ENTRY, TAVRIO_BINDIR, TAVRIO_DATADIR, TAVRIO_SHELL_EXTENSION (the folder of
# the built extension, with @TAVRIO_INSTALLED_BINARY@ left in it), TAVRIO_SHELL_UUID.

set(_binary "${CMAKE_INSTALL_PREFIX}/${TAVRIO_BINDIR}/tavrio")
if(IS_ABSOLUTE "${TAVRIO_BINDIR}")
    set(_binary "${TAVRIO_BINDIR}/tavrio")
endif()
# A desktop entry's Exec would need quoting and escaping for these; no prefix has them.
if(_binary MATCHES "[ \t\"'\\\\`$%;&|<>*?#()~]")
    message(FATAL_ERROR "The binary's path ${_binary} cannot be named in a desktop entry")
endif()
set(_staging "${CMAKE_CURRENT_BINARY_DIR}/installed-paths")
file(MAKE_DIRECTORY "${_staging}")

file(READ "${TAVRIO_DESKTOP_ENTRY}" _entry)
string(REGEX REPLACE "\nExec=tavrio" "\nExec=${_binary}" _entry "${_entry}")
get_filename_component(_entry_name "${TAVRIO_DESKTOP_ENTRY}" NAME)
file(WRITE "${_staging}/${_entry_name}" "${_entry}")
file(INSTALL "${_staging}/${_entry_name}"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVRIO_DATADIR}/applications")

set(_extension "${_staging}/${TAVRIO_SHELL_UUID}")
file(MAKE_DIRECTORY "${_extension}")
foreach(name extension.js metadata.json)
    file(READ "${TAVRIO_SHELL_EXTENSION}/${name}" _text)
    string(REPLACE "@TAVRIO_INSTALLED_BINARY@" "${_binary}" _text "${_text}")
    file(WRITE "${_extension}/${name}" "${_text}")
endforeach()
file(INSTALL "${_extension}"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVRIO_DATADIR}/gnome-shell/extensions")
