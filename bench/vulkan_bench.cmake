# The frame comes from the scene kit of the Vulkan device's agreement tests.
tf_bench(vulkan_bench SOURCES vulkan_bench.cpp ${PROJECT_SOURCE_DIR}/tests/renderer/vulkan/scenes.cpp
         LIBS tf_renderer tf_dlkit)
