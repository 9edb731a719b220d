# CTest labels of the GoogleTest cases, by suite: read by CTest after the discovered cases (see
# CMakeLists.txt), so a new case in a labelled suite is labelled without a line here.
#   window   opens a window (needs a display; scripts/test runs them under Xvfb)
#   races    whole races played to their end, in the game binary or in the test
#   faults   processes killed or crashed on purpose
#   threads  the store's writer thread, background scene loads, answers of the advertising host
#            from its own thread, the switch request's transfer thread; CI also runs these under
#            ThreadSanitizer (the tsan preset)
# scripts/test --quick leaves out window, races and faults; the default and CI run everything.
set(vortelo_test_labels
  window "^(WindowHabits|RaceWindow|RaceLayoutPreview|WindowTest|SmallWindowTest|PictureWindowTest|GameWindow|SkyTest|CameraFiltersTest|ScreenCaptureWindow|ShowroomWindow)\\."
  races "^(RumbleRace|Levels2To21/EveryLevel|Race/PanelScenario|RaceScenario|RoughPlay|RampLevels/JumpCamera|RaceRunner|Scenario|MenuScenario|WholeRace|HeadlessRace|LevelRace|LevelPace|ReplayLevels/EveryLevelReplay|ReplayRunner|ReplayScenario|RaceGhost)\\."
  faults "^(Kills/PrefStoreKilled|OpenAlWaveDeathTest)\\."
  threads "^(Stores/PrefStoreContract|PrefStoreFile|PrefChanges|Files/PrefStoreBadFile|PrefStoreBadFile|GameRuntime|AdsThreads|SwitchServerLoopback)\\.|^Scenes\\.Background"
)

foreach(case IN LISTS vortelo_tests_TESTS)
  set(labels)
  set(rules ${vortelo_test_labels})
  while(rules)
    list(POP_FRONT rules label pattern)
    if(case MATCHES "${pattern}")
      list(APPEND labels ${label})
    endif()
  endwhile()
  if(labels)
    set_tests_properties("${case}" PROPERTIES LABELS "${labels}")
  endif()
endforeach()
