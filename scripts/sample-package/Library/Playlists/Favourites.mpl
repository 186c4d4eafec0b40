#EXTM3U
#EXTINF:-1,Welcome to Auralis 22
Welcome.mp3
