#pragma once
// How the race looks, apart from what it plays: the cameras' framing and the models the cars and
// the scenery are drawn with. Nothing here touches physics or the race's rules, so a headless
// race runs the same with or without it.

namespace kit {
class ChaseCamera;
}

namespace vortelo {

class Camera_smoothfollow;

// The chase camera low and close behind the car, looking a little ahead of it, so the car and
// the road ahead fill the view with the sky above the horizon; every setting of the camera button
// keeps its place in the cycle (nearer, lower, the race's view), only in metres that frame a car.
void frame_chase_camera(kit::ChaseCamera& camera);
// The jump camera behind and above the car, far enough back to show the ramp and the landing.
void frame_jump_camera(Camera_smoothfollow& camera);

}  // namespace vortelo
