# The fuzz entries and the libraries each drives: read by fuzz/ for the
# libFuzzer programs and by tests/hostile/ for the regression replay.
set(MOSSLET_FUZZ_TARGETS
  pcx_reader bmp_reader ico_reader conversion_run save_object command_encoder rip_replay
  bmp_decoder pcx_decoder ico_decoder webp_decoder tiff_decoder jpeg_decoder png_decoder gif_decoder
  exif_orientation)
set(MOSSLET_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

set(mosslet_fuzz_libs_pcx_reader mosslet_imaging)
set(mosslet_fuzz_libs_bmp_reader mosslet_imaging)
set(mosslet_fuzz_libs_ico_reader mosslet_imaging)
set(mosslet_fuzz_libs_conversion_run mosslet_driver mosslet_imaging mosslet_replay)
set(mosslet_fuzz_libs_save_object mosslet_rip mosslet_replay)
set(mosslet_fuzz_libs_command_encoder mosslet_rip)
set(mosslet_fuzz_libs_rip_replay mosslet_replay)
# Entries whose inputs are capped shorter than libFuzzer's 4096 bytes: a RIP
# file of a few hundred bytes reaches every command, and each command may
# draw the whole screen.
set(mosslet_fuzz_max_len_rip_replay 256)
foreach(decoder IN ITEMS bmp_decoder pcx_decoder ico_decoder webp_decoder tiff_decoder jpeg_decoder
                          png_decoder gif_decoder exif_orientation)
  set(mosslet_fuzz_libs_${decoder} mosslet_modern)
endforeach()

# Every entry's source and every library any of them needs, for a program
# that holds them all.
set(MOSSLET_FUZZ_ENTRY_SOURCES ${MOSSLET_FUZZ_DIR}/fuzz_support.cpp)
set(MOSSLET_FUZZ_ALL_LIBS)
foreach(target IN LISTS MOSSLET_FUZZ_TARGETS)
  list(APPEND MOSSLET_FUZZ_ENTRY_SOURCES ${MOSSLET_FUZZ_DIR}/entries/${target}.cpp)
  list(APPEND MOSSLET_FUZZ_ALL_LIBS ${mosslet_fuzz_libs_${target}})
endforeach()
list(REMOVE_DUPLICATES MOSSLET_FUZZ_ALL_LIBS)
