# kro_biblioteka(name POZIOM n [SOURCES ...] [DEPENDS ...] [PRIVATE_DEPENDS ...]
#                [PRIVATE_INCLUDES ...])
#
# Declares one static library of ours with all its units and what it uses:
# DEPENDS are public (our libraries and Qt modules whose headers its headers
# include), PRIVATE_DEPENDS only link. Sources are paths from the top of the
# tree, so a library may take units from several folders.
#
# The levels are checked here: a library uses only libraries of a lower
# level, declared before it; a logic library (a name without "_ui") uses no
# window library and no Qt Widgets module. The test "Poziom.<name>" links the
# library whole with only what it declares, so a call into an undeclared
# library fails there (tests/CMakeLists.txt).
set(KRO_MODULY_OKIEN Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::SvgWidgets)

function(kro_biblioteka nazwa)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "POZIOM" "SOURCES;DEPENDS;PRIVATE_DEPENDS;PRIVATE_INCLUDES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kro_biblioteka(${nazwa}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_POZIOM MATCHES "^[0-9]+$")
    message(FATAL_ERROR "kro_biblioteka(${nazwa}): POZIOM must be a level number")
  endif()
  set(okna FALSE)
  if(nazwa MATCHES "_ui$")
    set(okna TRUE)
  endif()
  foreach(zalezna IN LISTS arg_DEPENDS arg_PRIVATE_DEPENDS)
    if(zalezna MATCHES "^kro_")
      if(NOT TARGET ${zalezna})
        message(FATAL_ERROR "${nazwa} uses ${zalezna}, which is not declared before it")
      endif()
      get_target_property(poziom ${zalezna} KRO_POZIOM)
      if(NOT poziom OR NOT poziom LESS arg_POZIOM)
        message(FATAL_ERROR "${nazwa} (level ${arg_POZIOM}) may not use ${zalezna} (level ${poziom}): "
          "a library uses only libraries of lower levels")
      endif()
      if(NOT okna AND zalezna MATCHES "_ui$")
        message(FATAL_ERROR "logic library ${nazwa} may not use the window library ${zalezna}")
      endif()
    elseif(NOT okna AND zalezna IN_LIST KRO_MODULY_OKIEN)
      message(FATAL_ERROR "logic library ${nazwa} may not use ${zalezna}: windows belong in a *_ui library")
    endif()
  endforeach()

  add_library(${nazwa} STATIC ${arg_SOURCES})
  target_include_directories(${nazwa} PUBLIC ${PROJECT_SOURCE_DIR})
  if(arg_PRIVATE_INCLUDES)
    target_include_directories(${nazwa} PRIVATE ${arg_PRIVATE_INCLUDES})
  endif()
  target_link_libraries(${nazwa} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS})
  set_target_properties(${nazwa} PROPERTIES KRO_POZIOM ${arg_POZIOM})
  set_property(GLOBAL APPEND PROPERTY KRO_BIBLIOTEKI ${nazwa})
endfunction()
