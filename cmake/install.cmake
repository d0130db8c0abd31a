# Installing the program like a Debian one: the binary, the manual page, the desktop entry
# and its icons, bash completion and the documents; `cpack` makes the .deb from the same rules.
include(GNUInstallDirs)

find_program(MORV_SCDOC scdoc REQUIRED)
find_program(MORV_GZIP gzip REQUIRED)

# Dates written into generated files come from SOURCE_DATE_EPOCH when the builder sets one,
# otherwise from the release of this version, so that two builds give the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(MORV_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    set(MORV_SOURCE_DATE_EPOCH 1797897600)
endif()

# The manual page: written once in scdoc, the version filled in, then the synopsis and the
# option lists from the option tables (tools/option_documents.cpp), gzipped for installing.
add_executable(morv_option_documents tools/option_documents.cpp)
target_link_libraries(morv_option_documents PRIVATE morv_options)
configure_file(${CMAKE_SOURCE_DIR}/docs/morv.6.scd ${CMAKE_BINARY_DIR}/morv.6.scd.in @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/morv.6.scd
    COMMAND morv_option_documents manual morv.6.scd.in morv.6.scd
    DEPENDS ${CMAKE_BINARY_DIR}/morv.6.scd.in morv_option_documents
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Filling in the manual page's synopsis and options"
    VERBATIM)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/morv.6 ${CMAKE_BINARY_DIR}/morv.6.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${MORV_SOURCE_DATE_EPOCH}
            sh -c "'${MORV_SCDOC}' < morv.6.scd > morv.6"
    COMMAND sh -c "'${MORV_GZIP}' -9 -n -c morv.6 > morv.6.gz"
    DEPENDS ${CMAKE_BINARY_DIR}/morv.6.scd
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Writing the manual page morv.6"
    VERBATIM)
# The bash completion, from the same tables.
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/morv.bash-completion
    COMMAND morv_option_documents completion morv.bash-completion
    DEPENDS morv_option_documents
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Writing the bash completion"
    VERBATIM)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND sh -c "'${MORV_GZIP}' -9 -n -c '${CMAKE_SOURCE_DIR}/docs/changelog' > changelog.gz"
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
add_custom_target(morv_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/morv.6.gz
                                             ${CMAKE_BINARY_DIR}/changelog.gz
                                             ${CMAKE_BINARY_DIR}/morv.bash-completion)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Relocations resolved at start and then read-only, as Debian builds its programs.
set(morv_linked_targets morv morv_window morv_capture morv_sixel)
if(TARGET morv_python)
    list(APPEND morv_linked_targets morv_python)
endif()
foreach(target ${morv_linked_targets})
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
endforeach()
install(TARGETS morv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compilers' notes, as Debian's strip does.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/morv\"
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MORV_MODULE_INSTALL_DIR}/morv-window.so\"
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MORV_MODULE_INSTALL_DIR}/morv-capture.so\"
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MORV_MODULE_INSTALL_DIR}/morv-sixel.so\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES ${CMAKE_BINARY_DIR}/morv.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/morv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/icons/morv-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
        RENAME morv.png)
install(FILES data/icons/morv-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME morv.png)
install(FILES data/icons/morv.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/morv.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME morv)
install(FILES README.md docs/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user's guides, where the README's links find them.
install(FILES docs/player.md docs/rules.md docs/tools.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The rules' guide's pictures, which it names as rules/NAME.
install(DIRECTORY docs/rules DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# For the package only: lintian's notes make no sense in a /usr/local install.
install(FILES docs/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME morv COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
# Two packages: morv (the program and its files, with lintian's notes) and, where the Python
# module is built, python3-morv (the module, in Debian's Python path).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
if(TARGET morv_python)
    set(CPACK_COMPONENTS_ALL Unspecified debian python python_package)
else()
    set(CPACK_COMPONENTS_ALL Unspecified debian)
endif()
set(CPACK_PACKAGE_NAME morv)
set(CPACK_PACKAGE_VENDOR "The MORV developers")
set(CPACK_PACKAGE_CONTACT "The MORV developers <morv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two rival civilisations on a field of cells")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A graphic simulation of two rival civilisations, the goods and the bads,
on a field of 101 x 101 cells. It extends a two-state cellular automaton
to two populations with military units, battles, mobilisation and
insurrection. Draw the starting picture or load one, choose the rules of
each side and watch the generations, in a window or headless in a
terminal or a script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-data)
# The chart asks for DejaVu Sans by name and falls back to another font without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME morv)
if(TARGET morv_python)
    install(FILES docs/copyright ${CMAKE_BINARY_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-morv COMPONENT python_package
            EXCLUDE_FROM_ALL)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-morv)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${MORV_PYTHON_VERSION}), python3 (<< ${MORV_PYTHON_NEXT_VERSION}), python3-numpy")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-pandas")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-distributed, python3-matplotlib")
endif()
include(CPack)
cpack_add_component_group(main)
cpack_add_component(Unspecified GROUP main)
cpack_add_component(debian GROUP main)
if(TARGET morv_python)
    cpack_add_component_group(python)
    cpack_add_component(python_package GROUP python)
    cpack_add_component(python GROUP python DESCRIPTION
        "The MORV simulation as a Python module: worlds of goods and bads whose
cells are NumPy arrays, the generation step in C++ without the GIL, runs
as NumPy columns, picture files, the seeded random field, the fate of a
run, and sweeps over the rule space as NumPy columns or pandas frames, on
every core or on a Dask cluster.")
endif()

# The installed tree and the package, as a user gets them.
add_test(NAME install_help_drift
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/help_drift.sh $<TARGET_FILE:morv>
                 ${CMAKE_BINARY_DIR}/morv.6 ${CMAKE_BINARY_DIR}/morv.bash-completion)
add_test(NAME install_tree
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed_tree.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR} ${MORV_MODULE_INSTALL_DIR})
add_test(NAME install_debian_package
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/debian_package.sh ${CMAKE_BINARY_DIR}
                 ${PROJECT_VERSION} ${MORV_MODULE_INSTALL_DIR})
set_tests_properties(install_help_drift install_tree PROPERTIES LABELS install TIMEOUT 120)
set_tests_properties(install_debian_package PROPERTIES LABELS package TIMEOUT 300)
