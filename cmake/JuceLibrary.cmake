# The JUCE modules are compiled once, into one static library that every library, test,
# benchmark and the plug-in link; JUCE's module targets would otherwise compile the module
# sources into each consumer again.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian's JUCE leaves these libraries out of its modules and links the system's.
pkg_check_modules(JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
  libpng libjpeg flac vorbis vorbisfile vorbisenc ogg zlib)

add_library(durovex_juce STATIC ${CMAKE_SOURCE_DIR}/juce/DirectoryEntryScreen.cpp)
target_link_libraries(durovex_juce
  PRIVATE
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_basics
    juce::juce_gui_extra
    juce::juce_gui_basics
    juce::juce_graphics
    juce::juce_data_structures
    juce::juce_events
    juce::juce_core
  PUBLIC
    juce::juce_recommended_config_flags
    PkgConfig::JUCE_SYSTEM_LIBS)
target_compile_definitions(durovex_juce
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_JACK_CLIENT_NAME="DurovexCorvantis"
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
# Consumers see the module headers and the definitions the modules were compiled with.
target_include_directories(durovex_juce
  INTERFACE $<TARGET_PROPERTY:durovex_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(durovex_juce
  INTERFACE $<TARGET_PROPERTY:durovex_juce,COMPILE_DEFINITIONS>)
if(DUROVEX_SANITIZE)
  # JUCE's own undefined behaviour is not ours to mend, and checking it doubles the time the
  # modules take to compile. They stay under AddressSanitizer, so a memory fault our calls
  # cause inside them is still reported.
  target_compile_options(durovex_juce PRIVATE -fno-sanitize=undefined)
endif()
set_target_properties(durovex_juce PROPERTIES
  POSITION_INDEPENDENT_CODE TRUE
  VISIBILITY_INLINES_HIDDEN TRUE
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden)

# JUCE's folder listing corrupts the heap on a few file names (juce/DirectoryEntryScreen.h):
# every program, plug-in and test that links JUCE reads folders through that screen. Targets
# that reach durovex_juce only as the private dependency of a static library (JUCE's plug-in
# wrappers) do not inherit link options, so they add these themselves.
set(DUROVEX_JUCE_LINK_OPTIONS -Wl,--wrap=readdir)
target_link_options(durovex_juce INTERFACE ${DUROVEX_JUCE_LINK_OPTIONS})
