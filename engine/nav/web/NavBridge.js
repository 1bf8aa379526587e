// The browser build's Recast/Detour: the npm package @recast-navigation/wasm, loaded by the page into
// Module.recast before the game starts. engine/nav/web/NavRuntimeWeb.cpp calls these functions; they
// run the same build steps and crowd calls as engine/nav/NavRuntime.cpp does with Debian's library.
// Meshes are kept by a small number; vectors travel through the game's heap as floats.
mergeInto(LibraryManager.library, {
  $BrawlNav: {
    meshes: {},
    next: 1,
    failed: function (status) { return (status >>> 31) === 1; },
    floats: function (ptr, count) { return Array.from(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count)); },
  },

  // Builds a navmesh and its query and crowd. settings: the 14 floats of NavMeshSettings in their order
  // (agentRadius ... detailSampleMaxError, maxAgents). Returns the mesh number (> 0), or 0 with the
  // failed step's name written to err.
  brawl_nav_create__deps: ['$BrawlNav'],
  brawl_nav_create: function (verts, nverts, tris, ntris, areas, settings, err, errSize) {
    // The page hands the module over as Module.recast; a node runner (scripts/web-navcompare.sh) as a global.
    var R = Module['recast'] || globalThis['BrawlRecast'];
    function fail(step) { stringToUTF8(step + ' failed', err, errSize); return 0; }
    if (!R) { stringToUTF8('the navigation library is not loaded', err, errSize); return 0; }
    var s = BrawlNav.floats(settings, 14);
    var agentRadius = s[0], agentHeight = s[1], agentMaxClimb = s[2], agentMaxSlope = s[3];
    var cs = s[4], ch = s[5], regionMinSize = s[6], regionMergeSize = s[7], edgeMaxLength = s[8];
    var edgeMaxError = s[9], detailSampleDistance = s[10], detailSampleMaxError = s[11], maxAgents = s[12];
    var rc = new R.Recast();
    var ctx = new R.rcContext();
    var v = new R.FloatArray(); v.copy(BrawlNav.floats(verts, nverts * 3), nverts * 3);
    var t = new R.IntArray(); t.copy(Array.from(HEAP32.subarray(tris >> 2, (tris >> 2) + ntris * 3)), ntris * 3);
    var a = new R.UnsignedCharArray(); a.copy(Array.from(HEAPU8.subarray(areas, areas + ntris)), ntris);
    // The desktop computes these in float; so does this, for the same voxel counts.
    var F = Math.fround;
    var walkableHeight = Math.ceil(F(agentHeight / ch));
    var walkableClimb = Math.floor(F(agentMaxClimb / ch));
    var walkableRadius = Math.ceil(F(agentRadius / cs));
    var cellArea = F(cs * cs);
    var bounds = rc.calcBounds(v, nverts);
    var bmin = [bounds.get_bmin(0), bounds.get_bmin(1), bounds.get_bmin(2)];
    var bmax = [bounds.get_bmax(0), bounds.get_bmax(1), bounds.get_bmax(2)];
    var grid = rc.calcGridSize(bmin, bmax, cs);
    var width = grid.get_width(), height = grid.get_height();
    bmax[1] = F(bmax[1] + agentHeight); // room above the highest surface for the agent to stand
    if (width <= 0 || height <= 0 || width * height > 64 * 1024 * 1024) {
      stringToUTF8('geometry bounds are empty or too large for the cell size', err, errSize);
      return 0;
    }
    var solid = rc.allocHeightfield();
    if (!rc.createHeightfield(ctx, solid, width, height, bmin, bmax, cs, ch)) return fail('heightfield');
    rc.clearUnwalkableTriangles(ctx, agentMaxSlope, v, nverts, t, ntris, a);
    if (!rc.rasterizeTriangles(ctx, v, nverts, t, a, ntris, solid, walkableClimb)) return fail('rasterization');
    rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, solid);
    rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, solid);
    rc.filterWalkableLowHeightSpans(ctx, walkableHeight, solid);
    var chf = rc.allocCompactHeightfield();
    if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, solid, chf)) return fail('compact heightfield');
    rc.freeHeightfield(solid);
    if (!rc.erodeWalkableArea(ctx, walkableRadius, chf)) return fail('erosion');
    if (!rc.buildDistanceField(ctx, chf)) return fail('distance field');
    if (!rc.buildRegions(ctx, chf, 0, Math.trunc(F(regionMinSize / cellArea)), Math.trunc(F(regionMergeSize / cellArea))))
      return fail('regions');
    var cset = rc.allocContourSet();
    if (!rc.buildContours(ctx, chf, edgeMaxError, Math.trunc(F(edgeMaxLength / cs)), cset, R.RC_CONTOUR_TESS_WALL_EDGES))
      return fail('contours');
    var pmesh = rc.allocPolyMesh();
    if (!rc.buildPolyMesh(ctx, cset, 6, pmesh)) return fail('polygon mesh');
    var dmesh = rc.allocPolyMeshDetail();
    var sampleDist = detailSampleDistance < 0.9 ? 0 : F(cs * detailSampleDistance);
    if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, sampleDist, F(ch * detailSampleMaxError), dmesh)) return fail('detail mesh');
    rc.freeCompactHeightfield(chf);
    rc.freeContourSet(cset);
    var npolys = pmesh.get_npolys();
    if (npolys === 0) {
      stringToUTF8('no walkable area left (surfaces too small, too steep or too narrow for the agent)', err, errSize);
      return 0;
    }
    // Areas travel through the build as area + 1 (Recast keeps 0 for "not walkable").
    for (var i = 0; i < npolys; ++i) {
      var area = pmesh.get_areas(i) >= 1 ? pmesh.get_areas(i) - 1 : 0;
      pmesh.set_areas(i, area);
      pmesh.set_flags(i, 1 << area);
    }
    var params = new R.dtNavMeshCreateParams();
    var builder = new R.DetourNavMeshBuilder();
    builder.setPolyMeshCreateParams(params, pmesh);
    builder.setPolyMeshDetailCreateParams(params, dmesh);
    params.set_walkableHeight(agentHeight);
    params.set_walkableRadius(agentRadius);
    params.set_walkableClimb(agentMaxClimb);
    params.set_cs(cs);
    params.set_ch(ch);
    params.set_buildBvTree(true);
    var data = builder.createNavMeshData(params);
    rc.freePolyMesh(pmesh);
    rc.freePolyMeshDetail(dmesh);
    if (!data.get_success()) return fail('navmesh data');
    var navMesh = new R.NavMesh();
    if (!navMesh.initSolo(data.get_navMeshData())) return fail('navmesh init');
    var query = new R.NavMeshQuery();
    if (BrawlNav.failed(query.init(navMesh, 2048))) return fail('navmesh query');
    var crowd = new R.dtCrowd();
    if (!crowd.init(maxAgents, Math.max(agentRadius, 0.1), navMesh.getNavMesh())) return fail('crowd');
    // Avoidance presets, from cheap to thorough (index = NavAvoidance - 1).
    var presets = [[5, 2, 1], [5, 2, 2], [7, 2, 3], [7, 3, 3]];
    for (var p = 0; p < 4; ++p) {
      var oa = crowd.getObstacleAvoidanceParams(0);
      oa.set_velBias(0.5);
      oa.set_adaptiveDivs(presets[p][0]);
      oa.set_adaptiveRings(presets[p][1]);
      oa.set_adaptiveDepth(presets[p][2]);
      crowd.setObstacleAvoidanceParams(p, oa);
    }
    var all = new R.dtQueryFilter();
    all.setIncludeFlags(0xffff);
    all.setExcludeFlags(0);
    var id = BrawlNav.next++;
    BrawlNav.meshes[id] = {
      R: R, navMesh: navMesh, query: query, crowd: crowd, all: all, polygons: npolys,
      ref: new R.UnsignedIntRef(), point: new R.Vec3(), over: new R.BoolRef(), filter: new R.dtQueryFilter(),
      agentParams: new R.dtCrowdAgentParams(),
    };
    return id;
  },

  brawl_nav_polygons__deps: ['$BrawlNav'],
  brawl_nav_polygons: function (id) { return BrawlNav.meshes[id].polygons; },

  brawl_nav_destroy__deps: ['$BrawlNav'],
  brawl_nav_destroy: function (id) {
    var m = BrawlNav.meshes[id];
    if (!m) return;
    var R = m.R;
    [m.crowd, m.query, m.navMesh, m.all, m.ref, m.point, m.over, m.filter, m.agentParams].forEach(function (o) {
      R.destroy(o);
    });
    delete BrawlNav.meshes[id];
  },

  // Nearest mesh point to p (3 floats) inside the box of half extents e (3 floats) whose polygon flags
  // meet includeFlags (0: every area). Writes the point and its polygon to out (x, y, z, ref); 1 if found.
  brawl_nav_nearest__deps: ['$BrawlNav'],
  brawl_nav_nearest: function (id, p, e, includeFlags, out) {
    var m = BrawlNav.meshes[id];
    var filter = m.all;
    if (includeFlags !== 0) {
      filter = m.filter;
      filter.setIncludeFlags(includeFlags);
      filter.setExcludeFlags(0);
    }
    m.ref.set_value(0);
    var status = m.query.findNearestPoly(BrawlNav.floats(p, 3), BrawlNav.floats(e, 3), filter, m.ref, m.point, m.over);
    var ref = m.ref.get_value();
    if (BrawlNav.failed(status) || ref === 0) return 0;
    HEAPF32[out >> 2] = m.point.get_x();
    HEAPF32[(out >> 2) + 1] = m.point.get_y();
    HEAPF32[(out >> 2) + 2] = m.point.get_z();
    HEAPU32[(out >> 2) + 3] = ref;
    return 1;
  },

  // Crowd agent parameters: radius, height, maxAcceleration, maxSpeed, collisionQueryRange,
  // pathOptimizationRange, separationWeight (7 floats), then the update flags and avoidance type.
  $BrawlNavParams__deps: ['$BrawlNav'],
  $BrawlNavParams: function (m, f, updateFlags, avoidanceType) {
    var ap = m.agentParams, v = BrawlNav.floats(f, 7);
    ap.set_radius(v[0]);
    ap.set_height(v[1]);
    ap.set_maxAcceleration(v[2]);
    ap.set_maxSpeed(v[3]);
    ap.set_collisionQueryRange(v[4]);
    ap.set_pathOptimizationRange(v[5]);
    ap.set_separationWeight(v[6]);
    ap.set_updateFlags(updateFlags);
    ap.set_obstacleAvoidanceType(avoidanceType);
    ap.set_queryFilterType(0);
    return ap;
  },

  brawl_nav_add_agent__deps: ['$BrawlNav', '$BrawlNavParams'],
  brawl_nav_add_agent: function (id, pos, f, updateFlags, avoidanceType) {
    var m = BrawlNav.meshes[id];
    return m.crowd.addAgent(BrawlNav.floats(pos, 3), BrawlNavParams(m, f, updateFlags, avoidanceType));
  },

  brawl_nav_set_params__deps: ['$BrawlNav', '$BrawlNavParams'],
  brawl_nav_set_params: function (id, agent, f, updateFlags, avoidanceType) {
    var m = BrawlNav.meshes[id];
    m.crowd.updateAgentParameters(agent, BrawlNavParams(m, f, updateFlags, avoidanceType));
  },

  brawl_nav_remove_agent__deps: ['$BrawlNav'],
  brawl_nav_remove_agent: function (id, agent) { BrawlNav.meshes[id].crowd.removeAgent(agent); },

  brawl_nav_request_move__deps: ['$BrawlNav'],
  brawl_nav_request_move: function (id, agent, ref, p) {
    return BrawlNav.meshes[id].crowd.requestMoveTarget(agent, ref >>> 0, BrawlNav.floats(p, 3)) ? 1 : 0;
  },

  brawl_nav_stop__deps: ['$BrawlNav'],
  brawl_nav_stop: function (id, agent) {
    var crowd = BrawlNav.meshes[id].crowd;
    crowd.resetMoveTarget(agent);
    var a = crowd.getEditableAgent(agent);
    for (var i = 0; i < 3; ++i) {
      a.set_vel(i, 0);
      a.set_dvel(i, 0);
      a.set_nvel(i, 0);
    }
  },

  brawl_nav_halt__deps: ['$BrawlNav'],
  brawl_nav_halt: function (id, agent) { BrawlNav.meshes[id].crowd.requestMoveVelocity(agent, [0, 0, 0]); },

  // An agent's state into out: 0 active, 1 target state, 2-4 position, 5-7 velocity, 8-10 desired
  // velocity, 11-13 move target, 14 radius, 15 height, 16 corner count, 17 whether the last corner is
  // the path's end, 18.. corners (up to 4, 3 floats each). Returns the agent count of the crowd.
  brawl_nav_agent__deps: ['$BrawlNav'],
  brawl_nav_agent: function (id, agent, out) {
    var m = BrawlNav.meshes[id];
    var count = m.crowd.getAgentCount();
    var o = out >> 2;
    HEAPF32[o] = 0;
    if (agent < 0 || agent >= count) return count;
    var a = m.crowd.getAgent(agent);
    if (!a.get_active()) return count;
    HEAPF32[o] = 1;
    HEAPF32[o + 1] = a.get_targetState();
    for (var i = 0; i < 3; ++i) {
      HEAPF32[o + 2 + i] = a.get_npos(i);
      HEAPF32[o + 5 + i] = a.get_vel(i);
      HEAPF32[o + 8 + i] = a.get_dvel(i);
      HEAPF32[o + 11 + i] = a.get_targetPos(i);
    }
    var params = a.get_params();
    HEAPF32[o + 14] = params.get_radius();
    HEAPF32[o + 15] = params.get_height();
    var n = Math.min(a.get_ncorners(), 4);
    HEAPF32[o + 16] = n;
    HEAPF32[o + 17] = n > 0 && (a.get_cornerFlags(n - 1) & m.R.DT_STRAIGHTPATH_END) ? 1 : 0;
    for (var c = 0; c < n * 3; ++c) HEAPF32[o + 18 + c] = a.get_cornerVerts(c);
    return count;
  },

  brawl_nav_update__deps: ['$BrawlNav'],
  brawl_nav_update: function (id, dt) { BrawlNav.meshes[id].crowd.update(dt, null); },
});
