# JUCE's modules compiled once into one static library that the application, the tests, the benchmarks and the
# tools all link. Debian's JUCE leaves out its bundled codecs, so the system libraries are linked instead.
pkg_check_modules(KEST_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    zlib libpng libjpeg flac vorbis vorbisfile vorbisenc ogg libcurl alsa freetype2 fontconfig)

add_library(kest_juce STATIC)

target_link_libraries(kest_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_cryptography
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
        PkgConfig::KEST_SYSTEM_LIBS
        Threads::Threads
        ${CMAKE_DL_LIBS}
        rt)

find_package(Threads REQUIRED)

target_compile_definitions(kest_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_ALSA=1
        JUCE_JACK=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1
        JUCE_USE_XCURSOR=1
        JUCE_USE_XSHM=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        # A restore re-sends every host parameter inside its own gesture, also while the user holds one open.
        JUCE_DISABLE_AUDIOPROCESSOR_BEGIN_END_GESTURE_CHECKING=1
        # The name a JACK patchbay shows for the program's ports; outside a plug-in build the toolkit's own is
        # "JUCEJack".
        "JUCE_JACK_CLIENT_NAME=\"Kest Arvel\""
    INTERFACE
        $<TARGET_PROPERTY:kest_juce,COMPILE_DEFINITIONS>)

# Consumers include the module headers directly (<juce_core/juce_core.h>), never a generated JuceHeader.
target_include_directories(kest_juce INTERFACE $<TARGET_PROPERTY:kest_juce,INCLUDE_DIRECTORIES>)

set_target_properties(kest_juce PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
