# veloran_model_blocks_list(<dir>): writes <dir>/model_blocks_list.h from the source tree. Each model's data
# header lib/core/devices/<m>/<m>_data.h names its blocks as <m>::Blocks; the list includes every such header
# and holds those blocks as AllModelBlocks, and their folders' names in the same order as kModelBlockFolders,
# so a new model needs no line in the code that takes them all.
function(veloran_model_blocks_list dir)
  file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lib/core/devices/*/*_data.h)
  set(includes "")
  set(blocks "")
  set(folders "")
  foreach(header ${headers})
    get_filename_component(model_dir ${header} DIRECTORY)
    get_filename_component(model ${model_dir} NAME)
    if(header STREQUAL "${model_dir}/${model}_data.h")
      string(APPEND includes "#include \"${header}\"\n")
      list(APPEND blocks "${model}::Blocks")
      list(APPEND folders "\"${model}\"")
    endif()
  endforeach()
  list(JOIN blocks ", " blocks)
  list(JOIN folders ", " folders)
  file(CONFIGURE OUTPUT ${dir}/model_blocks_list.h CONTENT
    "// Made by tests/model_blocks.cmake from lib/core/devices.\n#pragma once\n\n${includes}\n#include <string_view>\n#include <tuple>\n\nusing AllModelBlocks = std::tuple<${blocks}>;\ninline constexpr std::string_view kModelBlockFolders[] = {${folders}};\n")
endfunction()
