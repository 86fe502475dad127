# Fails when a source file of LAYER includes a header of a Qt module the
# layer must not use (MODULES, "|"-separated: Gui|Widgets). Run by the build
# before the layer's library is compiled (see qv_add_layer).
set(offending "")
foreach(f IN LISTS FILES)
  if(f MATCHES "\\.(cpp|h)$")
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*[<\"](Qt(${MODULES})/|Qt(${MODULES})[>\"])")
        string(APPEND offending "\n  ${f}: ${line}")
      endif()
    endforeach()
  endif()
endforeach()
if(offending)
  message(FATAL_ERROR "${LAYER} must not use the Qt modules ${MODULES}:${offending}")
endif()
file(TOUCH ${STAMP})
