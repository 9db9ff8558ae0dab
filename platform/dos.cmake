# DOS side of the platform: names, drives, files, the printer and the command interpreter, and
# the host paths of a command line.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/beneath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp437.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_kind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_stamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_all.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temporaries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_path.cpp)
