# Unpacks every archive of a release folder for the release tests: each tarball and zip into
# UNPACKED (they hold one folder each), the .deb's files into UNPACKED/deb. Never installs
# anything. Called with -DDIST=<release folder> -DUNPACKED=<scratch folder>.
file(REMOVE_RECURSE ${UNPACKED})
file(MAKE_DIRECTORY ${UNPACKED}/deb)
file(GLOB archives ${DIST}/*.tar.gz ${DIST}/*.zip)
file(GLOB packages ${DIST}/*.deb)
if(NOT archives OR NOT packages)
  message(FATAL_ERROR "No release in ${DIST}: run tools/release.sh first")
endif()
foreach(archive ${archives})
  file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${UNPACKED})
endforeach()
foreach(package ${packages})
  execute_process(COMMAND dpkg-deb -x ${package} ${UNPACKED}/deb RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${package} failed: ${status}")
  endif()
endforeach()
# The npm package, installed from its tarball into an empty folder with no registry, as a user's
# project gets it.
file(GLOB npm_packages ${DIST}/*.tgz)
foreach(package ${npm_packages})
  file(MAKE_DIRECTORY ${UNPACKED}/npm-app)
  execute_process(COMMAND npm install --offline --no-audit --no-fund --ignore-scripts ${package}
                  WORKING_DIRECTORY ${UNPACKED}/npm-app RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm install ${package} failed: ${status}")
  endif()
endforeach()
