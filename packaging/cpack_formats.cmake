# Read by cpack once for each package format: installs the programs and data
# (every component a plain install has) and then that format's own documents,
# the component "debian" or "rpm" (see install.cmake).
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 vermio_build_dir)
list(GET CPACK_INSTALL_CMAKE_PROJECTS 1 vermio_project)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${vermio_build_dir};${vermio_project};ALL;/"
                                   "${vermio_build_dir};${vermio_project};debian;/")
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${vermio_build_dir};${vermio_project};ALL;/"
                                   "${vermio_build_dir};${vermio_project};rpm;/")
endif()
