{
	"patcher" : {
		"fileversion" : 1,
		"appversion" : {
			"major" : 8,
			"minor" : 6,
			"revision" : 0,
			"architecture" : "x64",
			"modernui" : 1
		},
		"classnamespace" : "box",
		"rect" : [ 100.0, 100.0, 640.0, 420.0 ],
		"bglocked" : 0,
		"openinpresentation" : 0,
		"default_fontsize" : 12.0,
		"default_fontface" : 0,
		"default_fontname" : "Arial",
		"gridonopen" : 1,
		"gridsize" : [ 15.0, 15.0 ],
		"gridsnaponopen" : 1,
		"objectsnaponopen" : 1,
		"statusbarvisible" : 2,
		"toolbarvisible" : 1,
		"boxanimatetime" : 200,
		"enablehscroll" : 1,
		"enablevscroll" : 1,
		"description" : "",
		"digest" : "",
		"tags" : "",
		"style" : "",
		"subpatcher_template" : "",
		"showontab" : 0,
		"boxes" : [
			{
				"box" : {
					"id" : "obj-1",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 10.0, 10.0, 400.0, 30.0 ],
					"text" : "vok.fund on the peaks of harmonic tones",
					"fontsize" : 18.0,
					"fontface" : 1
				}
			},
			{
				"box" : {
					"id" : "obj-2",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 10.0, 40.0, 600.0, 34.0 ],
					"text" : "Each list holds a spectrum's (frequency, amplitude) peaks; out comes the fundamental as a note number, with the amplitude that elected it."
				}
			},
			{
				"box" : {
					"id" : "obj-3",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 90.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "220 1 440 0.5 660 0.33 880 0.25 1100 0.2 1320 0.17"
				}
			},
			{
				"box" : {
					"id" : "obj-4",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 90.0, 190.0, 20.0 ],
					"text" : "A3: 57"
				}
			},
			{
				"box" : {
					"id" : "obj-5",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 120.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "523.25 0.8 784.88 0.6 1046.5 0.5 1308.13 0.4 1569.75 0.3"
				}
			},
			{
				"box" : {
					"id" : "obj-6",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 120.0, 190.0, 20.0 ],
					"text" : "C4 without its fundamental: 60"
				}
			},
			{
				"box" : {
					"id" : "obj-7",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 150.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "98 0.6 196 1 294 0.7 392 0.5 490 0.3 1234 0.9"
				}
			},
			{
				"box" : {
					"id" : "obj-8",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 150.0, 190.0, 20.0 ],
					"text" : "G2 and a stray peak: 43"
				}
			},
			{
				"box" : {
					"id" : "obj-9",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 180.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "30 1"
				}
			},
			{
				"box" : {
					"id" : "obj-10",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 180.0, 190.0, 20.0 ],
					"text" : "below the bounds: the last note, amplitude 0"
				}
			},
			{
				"box" : {
					"id" : "obj-11",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 210.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "grid 0.25, freqmin 50, freqmax 2000"
				}
			},
			{
				"box" : {
					"id" : "obj-12",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 210.0, 190.0, 20.0 ],
					"text" : "a quarter-tone grid; bounds taken again"
				}
			},
			{
				"box" : {
					"id" : "obj-13",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 240.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "226.5 1 453.4 0.6 680.6 0.4 908.2 0.3"
				}
			},
			{
				"box" : {
					"id" : "obj-14",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 240.0, 190.0, 20.0 ],
					"text" : "a quarter tone above A3: 57.5"
				}
			},
			{
				"box" : {
					"id" : "obj-15",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 270.0, 400.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "233.08 1 466.16 0.7 699.25 0.5 932.33 0.3"
				}
			},
			{
				"box" : {
					"id" : "obj-16",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 440.0, 270.0, 190.0, 20.0 ],
					"text" : "B-flat 3: 58"
				}
			},
			{
				"box" : {
					"id" : "obj-17",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 1,
					"patching_rect" : [ 20.0, 310.0, 260.0, 22.0 ],
					"outlettype" : [ "" ],
					"text" : "vok.fund @freqmin 50 @freqmax 2000"
				}
			},
			{
				"box" : {
					"id" : "obj-18",
					"maxclass" : "newobj",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 360.0, 93.0, 22.0 ],
					"text" : "print pitch"
				}
			}
		],
		"lines" : [
			{
				"patchline" : {
					"source" : [ "obj-3", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-5", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-7", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-9", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-11", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-13", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-15", 0 ],
					"destination" : [ "obj-17", 0 ]
				}
			},
			{
				"patchline" : {
					"source" : [ "obj-17", 0 ],
					"destination" : [ "obj-18", 0 ]
				}
			}
		]
	}
}
