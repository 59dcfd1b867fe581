# Duktape, built from the source its Debian package ships (duktape-dev puts the
# amalgamated duktape.c and its configuration beside it in /usr/share/duktape). The
# packaged library is configured without the interrupt counter, so nothing could stop a
# script that never ends; the build here switches on the counter and the execution
# time-out check, which asks zam_duktape_time_is_up(heap user data) at every interrupt.
# The source is copied into the build tree only, never into the source tree.
set(ZAM_DUKTAPE_SOURCE /usr/share/duktape)
set(ZAM_DUKTAPE_BUILD ${PROJECT_BINARY_DIR}/duktape)
foreach(file duktape.c duktape.h duk_config.h)
  if(NOT EXISTS ${ZAM_DUKTAPE_SOURCE}/${file})
    message(FATAL_ERROR "${ZAM_DUKTAPE_SOURCE}/${file} is missing: install duktape-dev (scripts/install-deps)")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZAM_DUKTAPE_SOURCE}/duk_config.h)

file(READ ${ZAM_DUKTAPE_SOURCE}/duk_config.h ZAM_DUK_CONFIG)
function(zam_duktape_switch from to)
  string(FIND "${ZAM_DUK_CONFIG}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "duk_config.h of duktape-dev has no line '${from}': the time limit of scripts cannot be built")
  endif()
  string(REPLACE "${from}" "${to}" changed "${ZAM_DUK_CONFIG}")
  set(ZAM_DUK_CONFIG "${changed}" PARENT_SCOPE)
endfunction()
zam_duktape_switch("#undef DUK_USE_INTERRUPT_COUNTER\n" "#define DUK_USE_INTERRUPT_COUNTER\n")
zam_duktape_switch("#undef DUK_USE_EXEC_TIMEOUT_CHECK\n"
  "#if defined(__cplusplus)\nextern \"C\"\n#endif\nint zam_duktape_time_is_up(void *udata);\n#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) zam_duktape_time_is_up((udata))\n")
# Written through a copy, so that an unchanged configuration rebuilds nothing.
file(WRITE ${ZAM_DUKTAPE_BUILD}/duk_config.h.new "${ZAM_DUK_CONFIG}")
configure_file(${ZAM_DUKTAPE_BUILD}/duk_config.h.new ${ZAM_DUKTAPE_BUILD}/duk_config.h COPYONLY)
configure_file(${ZAM_DUKTAPE_SOURCE}/duktape.c ${ZAM_DUKTAPE_BUILD}/duktape.c COPYONLY)
configure_file(${ZAM_DUKTAPE_SOURCE}/duktape.h ${ZAM_DUKTAPE_BUILD}/duktape.h COPYONLY)

add_library(zam_duktape STATIC ${ZAM_DUKTAPE_BUILD}/duktape.c)
target_include_directories(zam_duktape PUBLIC ${ZAM_DUKTAPE_BUILD})
# Not our code: no warnings, and no sanitizer, whose checks Duktape's own tagged values
# and unions were not written for; its symbols stay inside the plug-in.
target_compile_options(zam_duktape PRIVATE -w -fvisibility=hidden -fno-sanitize=all)
target_link_libraries(zam_duktape PUBLIC m)
