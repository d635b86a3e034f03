# The browser build's tests: headless Chromium on the page that bin/web built (it is not built
# here; bin/test runs bin/web first). Each skips with its reason when the page, node, Chromium or
# puppeteer-core is missing.
set(HAUL_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web/site CACHE PATH "The folder bin/web builds the page into")
set(haul_web_run ${CMAKE_SOURCE_DIR}/web/run-test.sh ${HAUL_WEB_SITE})
add_test(NAME web/main-menu COMMAND ${haul_web_run} menu ${CMAKE_BINARY_DIR}/web-main-menu.png)
add_test(NAME web/sim COMMAND ${haul_web_run} sim scenarios/game/completion.sim)
add_test(NAME web/progress-across-reload COMMAND ${haul_web_run} progress)
add_test(NAME web/input COMMAND ${haul_web_run} input)
add_test(NAME web/two-fingers COMMAND ${haul_web_run} touch)
add_test(NAME web/analogue-pad COMMAND ${haul_web_run} pad)
add_test(NAME web/offline COMMAND ${haul_web_run} offline)
add_test(NAME web/notices COMMAND ${haul_web_run} notices)
add_test(NAME web/one-tab COMMAND ${haul_web_run} tabs)
add_test(NAME web/quit COMMAND ${haul_web_run} quit)
add_test(NAME web/resolution COMMAND ${haul_web_run} resolution)
set_tests_properties(web/main-menu web/sim web/progress-across-reload web/input web/two-fingers web/analogue-pad
  web/offline web/notices web/one-tab web/quit web/resolution PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK haul_web_browser LABELS web)
add_test(NAME web/demo-ads COMMAND ${haul_web_run} ads)
set_tests_properties(web/demo-ads PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK haul_web_browser LABELS web)
