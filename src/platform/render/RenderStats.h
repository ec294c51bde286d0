#pragma once
// What the renderer did in its last frame, for tests and benchmarks.

struct RenderStats {
    int drawCalls = 0;     // every draw call of the frame, shadow pass included
    int batches = 0;       // mesh + material groups drawn
    int instances = 0;     // mesh renderers drawn
    int sprites = 0;       // sprites and 3D texts drawn
    int particles = 0;     // particles drawn (one instanced call for all of them)
    int triangles = 0;     // in the main pass
    int shadowPasses = 0;  // 0 when nothing that casts moved
    int pictures = 0;      // mesh pictures made this frame
    // Wall time on the calling thread, microseconds. `prepareUs` is our own work alone: walking the
    // scene into the frame list (batching, sorting, laying out the UI). `submitUs` is the GL backend
    // drawing it and making new mesh pictures, mostly the driver's work (with a software rasterizer,
    // some of the drawing too).
    double prepareUs = 0;
    double submitUs = 0;
};

// What our pictures and meshes hold, in bytes: our own memory, apart from the driver's. `cpu` is what
// they keep on the CPU (every live texture's pixels, drawn or not, and the drawn meshes' vertices and
// indices); `gpu` what we asked the driver to hold for the drawn ones (textures with their mip chains,
// mesh pictures, vertex and index buffers, the shadow map, the multisampled target; a software driver
// keeps it in the process's own memory). `textures` and `meshes` count the drawn ones.
struct RenderMemory {
    size_t cpu = 0;
    size_t gpu = 0;
    int textures = 0;
    int meshes = 0;
};
