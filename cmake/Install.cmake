# Install rules of the two programs and of what a desktop needs to show them:
# `cmake --install` lays out bin/, the printing module under lib/ and share/
# under the prefix (/usr in the Debian package). The help pages and the artwork are Qt resources compiled
# into the programs, so nothing else is needed at run time.

include(GNUInstallDirs)

set(VALORIX_APP_ID org.example.Valorix)
set(VALORIX_DEBIAN_DOCS OFF CACHE BOOL
    "Also install the Debian changelog under share/doc/valorix (the .deb sets this)")

install(TARGETS valorix valorix-sheet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The printing module, in the program's own library folder (not a public
# library: no other program links it); the program looks for it there
# relative to its own folder (app/CMakeLists.txt).
install(TARGETS valorix-print LIBRARY DESTINATION ${VALORIX_PRINT_MODULE_DIR})

# The desktop entry, the AppStream data and the icon in the hicolor theme,
# all named after the application id.
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
set(icon_dir ${PROJECT_SOURCE_DIR}/resources/icons)
install(FILES ${desktop_dir}/${VALORIX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${VALORIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The laboratory file types the desktop entry opens (its MimeType line).
install(FILES ${desktop_dir}/${VALORIX_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${VALORIX_APP_ID}.xml)
install(FILES ${icon_dir}/${VALORIX_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${icon_dir}/${size}/${VALORIX_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Bash completion of valorix-sheet, where bash-completion loads it on demand.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/valorix-sheet
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Compressed files are made in the build folder with gzip -9n: no name and
# no time stamp in them, so that two builds give the same bytes.
find_program(VALORIX_GZIP gzip)
set(valorix_compressed)
function(valorix_gzipped source output result)
  if(NOT VALORIX_GZIP)
    set(${result} ${source} PARENT_SCOPE)
    return()
  endif()
  add_custom_command(OUTPUT ${output}
      COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${VALORIX_GZIP} ${source} ${output}
      DEPENDS ${source} VERBATIM)
  set(valorix_compressed ${valorix_compressed} ${output} PARENT_SCOPE)
  set(${result} ${output} PARENT_SCOPE)
endfunction()

# The manual pages: English under man/man1, what `man` shows by default;
# French (docs/man/, the program's own language) under man/fr/man1, what it
# shows under a French locale.
foreach(lang en fr)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man/${lang})
endforeach()
foreach(page valorix.1 valorix-sheet.1)
  valorix_gzipped(${PROJECT_SOURCE_DIR}/docs/man/en/${page} ${PROJECT_BINARY_DIR}/man/en/${page}.gz page_file)
  install(FILES ${page_file} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  valorix_gzipped(${PROJECT_SOURCE_DIR}/docs/man/${page} ${PROJECT_BINARY_DIR}/man/fr/${page}.gz page_file)
  install(FILES ${page_file} DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
endforeach()

# What lintian says that does not apply to this package (see the file).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/valorix
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/valorix)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${doc_dir})
if(VALORIX_DEBIAN_DOCS)
  if(NOT VALORIX_GZIP)
    message(FATAL_ERROR "VALORIX_DEBIAN_DOCS needs gzip")
  endif()
  valorix_gzipped(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
                  ${PROJECT_BINARY_DIR}/changelog.Debian.gz changelog_file)
  install(FILES ${changelog_file} DESTINATION ${doc_dir} RENAME changelog.Debian.gz)
endif()

add_custom_target(valorix-install-files ALL DEPENDS ${valorix_compressed})
